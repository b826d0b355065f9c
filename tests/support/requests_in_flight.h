#pragma once

class BackendClient;

// Ends the requests a client still has running as a test's services go. The client's network manager deletes such
// replies unfinished, and a flow awaiting one would then stay suspended for ever (a leak the sanitizer run reports);
// aborted here, while the stores and screens they report to still stand or have already gone through their guards,
// they end on the ordinary failure path.
void abortRequestsInFlight(BackendClient &client);

// How many of the client's requests have not finished yet.
int requestsRunning(BackendClient &client);
