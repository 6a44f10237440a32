#pragma once
#include "domain/postgrest_query.h"
#include "repo/row_repository.h"
#include "service/caller.h"

#include <nlohmann/json.hpp>

#include <string>

namespace torv::backend {

struct WriteOptions {
    // Prefer: resolution=...: how an insert meets a row that already holds its key (on_conflict,
    // the primary key unless given): refused as a duplicate, merged into, or left alone.
    enum class Resolution { None, MergeDuplicates, IgnoreDuplicates };
    bool returnRows = false; // Prefer: return=representation
    bool singular =
        false; // Accept: application/vnd.pgrst.object+json (exactly one row, else rolled back)
    Resolution resolution = Resolution::None;
};

// The PostgREST subset with the row rules the hosted project's policies express: owned tables
// show and change only the caller's rows; the guide tables are read-only for everyone.
class RestService {
public:
    explicit RestService(RowRepository& rows)
        : rows_(rows)
    {
    }

    RowPage read(const std::string& table, const QueryParams& params, const Caller& caller,
                 bool countTotal);
    RowSet insert(const std::string& table, const QueryParams& params, const nlohmann::json& body,
                  const Caller& caller, WriteOptions options);
    RowSet update(const std::string& table, const QueryParams& params, const nlohmann::json& body,
                  const Caller& caller, WriteOptions options);
    RowSet remove(const std::string& table, const QueryParams& params, const Caller& caller,
                  WriteOptions options);

    static constexpr size_t kMaxInsertRows = 100;

private:
    const TableDef& requireTable(const std::string& name) const;
    void requireWriteAccess(const TableDef& table, const Caller& caller) const;
    Assignments readAssignments(const TableDef& table, const nlohmann::json& object, bool forInsert,
                                const Caller& caller);

    RowRepository& rows_;
};

// Refuses (NotExactlyOneRow) unless exactly one row: the one check behind every singular answer.
void requireSingleRow(size_t rowCount);

} // namespace torv::backend
