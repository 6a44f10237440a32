/*
 * Opens a transaction in the constructor and ends it in commit() or the destructor, with m_active
 * deciding what is left to do. Callers check isActive() before writing.
 */
#include "features/invoice/records/write_transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace torv {

WriteTransaction::WriteTransaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    QSqlQuery begin(m_db);
    m_active = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!m_active)
        m_error = begin.lastError().text();
}

WriteTransaction::~WriteTransaction()
{
    if (m_active)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

bool WriteTransaction::commit()
{
    if (!m_active)
        return false;
    QSqlQuery commit(m_db);
    if (!commit.exec(QStringLiteral("COMMIT"))) {
        m_error = commit.lastError().text();
        return false; // still active: the destructor rolls back
    }
    // Keeps the destructor from sending a ROLLBACK after a successful commit.
    m_active = false;
    return true;
}

} // namespace torv
