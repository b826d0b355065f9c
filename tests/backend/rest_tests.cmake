# /rest/v1: the query grammar on its own, and the routes over HTTP against the test backend.
zelvora_add_test(rest_grammar_test LIBRARIES zelvora_gateway_rest)
zelvora_add_test(rest_routes_test)
