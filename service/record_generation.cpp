#include "service/record_generation.h"

namespace velmora::service {

RecordState recordState(Connection& connection) {
    auto query = connection.prepare(
        "SELECT key, CAST(value AS BIGINT) FROM meta "
        "WHERE key IN ('draws_generation', 'record_generation')");
    RecordState state;
    while (query.step()) {
        (query.text(0) == "draws_generation" ? state.draws : state.commitments) =
            query.integer(1);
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
