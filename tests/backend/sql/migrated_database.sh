# Sourced by the check scripts of this folder after they define root, database and sql (dbname psql-args...).
#
# create_migrated_database: creates $database, migrated the way ./dev migrates. The first check of a test run migrates
# a template from scratch and each check then copies it, which takes a moment where a migration takes tens of
# seconds. The checks take turns (their RESOURCE_LOCK), so no two of them build the template at once; the cluster is
# the test run's own, so the template holds this checkout's migrations.
create_migrated_database() {
    local template=zelvora_checks_migrated
    if [[ $(sql postgres -At -c "select count(*) from pg_database where datname = '$template'") != 1 ]]; then
        local building=${template}_building file
        sql postgres -c "drop database if exists $building with (force)" >/dev/null
        sql postgres -c "create database $building"
        for file in "$root"/backend/local/hosted/*.sql "$root"/backend/local/gateway/*.sql \
            "$root"/backend/migrations/*.sql; do
            sql "$building" --single-transaction -f "$file" >/dev/null
        done
        # Named only once whole: a migration that fails leaves no template behind for the next check.
        sql postgres -c "alter database $building rename to $template"
    fi
    sql postgres -c "create database $database template $template"
}
