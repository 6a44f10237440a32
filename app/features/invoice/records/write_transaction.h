#pragma once

#include <QSqlDatabase>
#include <QString>

namespace torv {

// One write, all or nothing. BEGIN IMMEDIATE takes the write lock at once, so two connections
// taking a number cannot both read the same sequence value and then race to the commit.
// Anything not committed is rolled back when the object goes away.
class WriteTransaction {
public:
    explicit WriteTransaction(QSqlDatabase db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool isActive() const { return m_active; }
    // False (and rolled back) when the commit fails.
    bool commit();
    const QString& error() const { return m_error; }

private:
    QSqlDatabase m_db;
    bool m_active = false;
    QString m_error;
};

} // namespace torv
