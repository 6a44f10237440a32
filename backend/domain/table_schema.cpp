/*
 * Holds a fixed catalogue of tables, with the type of each column and what a client may write, and
 * finds entries in it by exact name. allTables builds the catalogue on its first call and hands
 * out the same vector from then on; findTable scans that vector, and TableDef::find scans the
 * columns of one table. Both finders return a pointer into the stored data, or null for a name
 * that is not listed.
 */
#include "domain/table_schema.h"

namespace torv::backend {

// The pointer belongs to this TableDef's own vector: taken from the catalogue it lasts as long as
// the program, taken from a copy it dies with the copy. Names are compared with case.
const ColumnDef* TableDef::find(std::string_view column) const
{
    // Taken by reference, so that the address returned is that of the stored column and not of a
    // loop copy.
    for (const auto& c : columns) {
        if (c.name == column)
            return &c;
    }
    return nullptr;
}

// A field left out keeps its default from the header: not nullable, not writable by the client, no
// owner. A new column is therefore closed to clients until it is marked otherwise, as created_at
// is here. Designated initializers must follow the order in which the fields are declared.
const std::vector<TableDef>& allTables()
{
    using T = ColumnType;
    // The first two tables name no owner and are the shared library. The chat tables are owned
    // through user_id, while a profile is owned through its own id, so that id is the user's. A
    // message also names its session, and ownedReference ties that to a chat_sessions row of the
    // same user.
    static const std::vector<TableDef> tables{
        {.name = "teardowns",
         .columns = {{.name = "id", .type = T::Integer},
                     {.name = "title", .type = T::Text},
                     {.name = "difficulty", .type = T::Text, .nullable = true},
                     {.name = "url", .type = T::Text, .nullable = true},
                     {.name = "content_json", .type = T::Json},
                     {.name = "created_at", .type = T::Timestamp}}},
        {.name = "ai_guides",
         .columns = {{.name = "id", .type = T::Integer},
                     {.name = "title", .type = T::Text},
                     {.name = "difficulty", .type = T::Text, .nullable = true},
                     {.name = "content_json", .type = T::Json},
                     {.name = "device_name", .type = T::Text},
                     {.name = "created_at", .type = T::Timestamp}}},
        {.name = "chat_sessions",
         .columns =
             {{.name = "id", .type = T::Text},
              {.name = "user_id", .type = T::Text, .clientWritable = true},
              {.name = "teardown_id", .type = T::Integer, .nullable = true, .clientWritable = true},
              {.name = "ai_guide_id", .type = T::Integer, .nullable = true, .clientWritable = true},
              {.name = "source", .type = T::Text, .nullable = true, .clientWritable = true},
              {.name = "title", .type = T::Text, .nullable = true, .clientWritable = true},
              {.name = "cover_img", .type = T::Text, .nullable = true, .clientWritable = true},
              {.name = "difficulty", .type = T::Text, .nullable = true, .clientWritable = true},
              {.name = "current_step", .type = T::Integer, .clientWritable = true},
              {.name = "total_steps", .type = T::Integer, .clientWritable = true},
              {.name = "status", .type = T::Text, .clientWritable = true},
              {.name = "created_at", .type = T::Timestamp},
              {.name = "updated_at", .type = T::Timestamp}},
         .ownerColumn = "user_id",
         .clientCanWrite = true,
         .idKind = TableDef::IdKind::ServerUuid},
        {.name = "chat_messages",
         .columns = {{.name = "id", .type = T::Integer},
                     {.name = "session_id",
                      .type = T::Text,
                      .clientWritable = true,
                      .ownedReference = "chat_sessions"},
                     {.name = "user_id", .type = T::Text, .clientWritable = true},
                     {.name = "role", .type = T::Text, .clientWritable = true},
                     {.name = "content", .type = T::Text, .clientWritable = true},
                     {.name = "created_at", .type = T::Timestamp}},
         .ownerColumn = "user_id",
         .clientCanWrite = true},
        {.name = "profiles",
         .columns = {{.name = "id", .type = T::Text, .clientWritable = true},
                     {.name = "email", .type = T::Text, .nullable = true, .clientWritable = true},
                     {.name = "created_at", .type = T::Timestamp},
                     {.name = "updated_at", .type = T::Timestamp}},
         .ownerColumn = "id",
         .clientCanWrite = true},
    };
    return tables;
}

// Null is the answer for a table outside the catalogue, so a name taken from a request has to be
// checked before the result is used.
const TableDef* findTable(std::string_view name)
{
    for (const auto& t : allTables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

} // namespace torv::backend
