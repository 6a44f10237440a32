#include "domain/table_schema.h"

namespace torv::backend {

const ColumnDef* TableDef::find(std::string_view column) const
{
    for (const auto& c : columns) {
        if (c.name == column)
            return &c;
    }
    return nullptr;
}

const std::vector<TableDef>& allTables()
{
    using T = ColumnType;
    static const std::vector<TableDef> tables = [] {
        std::vector<TableDef> t;
        t.push_back(TableDef{"teardowns",
                             {{"id", T::Integer, false, false},
                              {"title", T::Text, false, false},
                              {"difficulty", T::Text, true, false},
                              {"url", T::Text, true, false},
                              {"content_json", T::Json, false, false},
                              {"created_at", T::Timestamp, false, false}},
                             std::nullopt,
                             true,
                             false,
                             TableDef::IdKind::AutoInteger});
        t.push_back(TableDef{"ai_guides",
                             {{"id", T::Integer, false, false},
                              {"title", T::Text, false, false},
                              {"difficulty", T::Text, true, false},
                              {"content_json", T::Json, false, false},
                              {"device_name", T::Text, false, false},
                              {"created_at", T::Timestamp, false, false}},
                             std::nullopt,
                             true,
                             false,
                             TableDef::IdKind::AutoInteger});
        t.push_back(TableDef{"chat_sessions",
                             {{"id", T::Text, false, false},
                              {"user_id", T::Text, false, true},
                              {"teardown_id", T::Integer, true, true},
                              {"ai_guide_id", T::Integer, true, true},
                              {"source", T::Text, true, true},
                              {"title", T::Text, true, true},
                              {"cover_img", T::Text, true, true},
                              {"difficulty", T::Text, true, true},
                              {"current_step", T::Integer, false, true},
                              {"total_steps", T::Integer, false, true},
                              {"status", T::Text, false, true},
                              {"created_at", T::Timestamp, false, false},
                              {"updated_at", T::Timestamp, false, false}},
                             std::string("user_id"),
                             false,
                             true,
                             TableDef::IdKind::ServerUuid});
        t.push_back(TableDef{"chat_messages",
                             {{"id", T::Integer, false, false},
                              {"session_id", T::Text, false, true},
                              {"user_id", T::Text, false, true},
                              {"role", T::Text, false, true},
                              {"content", T::Text, false, true},
                              {"created_at", T::Timestamp, false, false}},
                             std::string("user_id"),
                             false,
                             true,
                             TableDef::IdKind::AutoInteger});
        t.push_back(TableDef{"profiles",
                             {{"id", T::Text, false, true},
                              {"email", T::Text, true, true},
                              {"created_at", T::Timestamp, false, false},
                              {"updated_at", T::Timestamp, false, false}},
                             std::string("id"),
                             false,
                             true,
                             TableDef::IdKind::AutoInteger});
        return t;
    }();
    return tables;
}

const TableDef* findTable(std::string_view name)
{
    for (const auto& t : allTables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

} // namespace torv::backend
