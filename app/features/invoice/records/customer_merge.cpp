/*
 * Finds the stored customer an issued document belongs to, or creates one, and returns the row's
 * id. Lookups go by phone, then e-mail, then name, and stop at the first hit. Non-blank new values
 * replace the stored ones, and the keys and search text are worked out again from the result
 * before the row is written. The error text must be empty on entry, since it is what tells a
 * failed lookup from one that found nothing.
 */
#include "features/invoice/records/customer_merge.h"

#include "features/invoice/models/iso_date_time.h"
#include "features/invoice/records/customer_keys.h"
#include "features/invoice/records/sql_text.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace torv {
namespace {

std::optional<qint64> findOne(QSqlDatabase db, const QString& sql, const QString& key,
                              QString* error)
{
    QSqlQuery q(db);
    q.prepare(sql);
    q.addBindValue(key);
    if (!q.exec()) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    if (q.next())
        return q.value(0).toLongLong();
    return std::nullopt;
}

QString newer(const QString& incoming, const QString& stored)
{
    const QString t = incoming.trimmed();
    return t.isEmpty() ? stored : t;
}

} // namespace

std::optional<qint64> mergeCustomer(QSqlDatabase db, const ContactInfo& contact,
                                    const QDateTime& now, QString* error)
{
    if (contact.isEmpty())
        return std::nullopt;
    const QString phoneKey = CustomerKeys::phone(contact.phone);
    const QString emailKey = CustomerKeys::email(contact.email);
    std::optional<qint64> id;
    if (!phoneKey.isEmpty())
        id = findOne(db,
                     QStringLiteral("SELECT id FROM customers WHERE phone_key = ? "
                                    "ORDER BY updated_at DESC, id DESC LIMIT 1"),
                     phoneKey, error);
    // Asked only when the phone found nobody, so when phone and e-mail belong to two customers the
    // phone decides.
    if (!id && !emailKey.isEmpty())
        id = findOne(db,
                     QStringLiteral("SELECT id FROM customers WHERE email_key = ? "
                                    "ORDER BY updated_at DESC, id DESC LIMIT 1"),
                     emailKey, error);
    if (!id && phoneKey.isEmpty() && emailKey.isEmpty() && !contact.name.trimmed().isEmpty())
        id = findOne(db,
                     QStringLiteral("SELECT id FROM customers WHERE phone_key = '' AND "
                                    "email_key = '' AND lower(name) = ? ORDER BY id LIMIT 1"),
                     contact.name.trimmed().toLower(), error);
    // Needed before the write: a failed lookup also leaves id empty, and going on would insert a
    // second row for a customer that may exist.
    if (!error->isEmpty())
        return std::nullopt;

    ContactInfo merged{contact.name.trimmed(), contact.phone.trimmed(), contact.email.trimmed(),
                       contact.address.trimmed()};
    if (id) {
        QSqlQuery read(db);
        read.prepare(
            QStringLiteral("SELECT name, phone, email, address FROM customers WHERE id = ?"));
        read.addBindValue(*id);
        if (!read.exec() || !read.next()) {
            *error = read.lastError().text();
            return std::nullopt;
        }
        // A blank new value keeps the stored one, so a customer matched by e-mail without a phone
        // on the document does not lose the stored phone.
        merged = ContactInfo{newer(contact.name, read.value(0).toString()),
                             newer(contact.phone, read.value(1).toString()),
                             newer(contact.email, read.value(2).toString()),
                             newer(contact.address, read.value(3).toString())};
    }
    const QString stamp = toIsoLocalDateTime(now);
    QSqlQuery write(db);
    if (id) {
        write.prepare(QStringLiteral(
            "UPDATE customers SET name = ?, phone = ?, email = ?, address = ?, phone_key = ?, "
            "email_key = ?, search_text = ?, updated_at = ? WHERE id = ?"));
    } else {
        write.prepare(QStringLiteral(
            "INSERT INTO customers(name, phone, email, address, phone_key, email_key, "
            "search_text, updated_at, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }
    write.addBindValue(sqlText(merged.name));
    write.addBindValue(sqlText(merged.phone));
    write.addBindValue(sqlText(merged.email));
    write.addBindValue(sqlText(merged.address));
    // Taken from the merged values and not from contact, so a stored phone kept above keeps its
    // key too.
    write.addBindValue(sqlText(CustomerKeys::phone(merged.phone)));
    write.addBindValue(sqlText(CustomerKeys::email(merged.email)));
    write.addBindValue(
        sqlText(CustomerKeys::searchText({merged.name, merged.phone, merged.email}, merged.phone)));
    write.addBindValue(stamp);
    // Both statements have nine placeholders and agree on the first eight. The ninth is the id in
    // the UPDATE's WHERE and created_at in the INSERT.
    write.addBindValue(id ? QVariant(*id) : QVariant(stamp));
    if (!write.exec()) {
        *error = write.lastError().text();
        return std::nullopt;
    }
    return id ? *id : write.lastInsertId().toLongLong();
}

} // namespace torv
