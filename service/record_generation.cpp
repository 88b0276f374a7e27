#include "service/record_generation.h"

namespace velmora::service {

RecordState recordState(Connection& connection) {
    // One row, two primary-key lookups; a database from before the record pages has no
    // record_generation row yet (0).
    auto query = connection.prepare(
        "SELECT (SELECT CAST(value AS BIGINT) FROM meta WHERE key = 'draws_generation'), "
        "(SELECT CAST(value AS BIGINT) FROM meta WHERE key = 'record_generation')");
    RecordState state;
    if (query.step()) {
        state.draws = query.isNull(0) ? 0 : query.integer(0);
        state.commitments = query.isNull(1) ? 0 : query.integer(1);
    }
    return state;
}

void advanceRecordGeneration(Connection& connection) {
    // A database from before the record pages has no such row yet.
    connection
        .prepare("INSERT INTO meta (key, value) VALUES ('record_generation', '1') "
                 "ON CONFLICT (key) DO UPDATE SET value = "
                 "CAST(CAST(meta.value AS BIGINT) + 1 AS TEXT)")
        .run();
}

} // namespace velmora::service
