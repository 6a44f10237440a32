/*
 * Loads the question and device cases from two JSON files and rejects a set at its first mistake.
 * A small reader bound to one file supplies typed access to keys and throws with the file and
 * entry in the message. The two entry parsers use it to fill a case and then check rules that span
 * several fields. Questions are loaded before devices, so a fault in the questions is reported
 * first.
 */
#include "eval_set.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <stdexcept>

namespace torv::coacheval {

namespace {

// Holds a path, not an open file, so that errors from any later check on an entry can still name
// the file. The `where` argument of its methods is the entry's label in those messages.
class Reader {
public:
    explicit Reader(QString path)
        : m_path(std::move(path))
    {
    }

    [[noreturn]] void fail(const QString& where, const QString& what) const
    {
        throw std::runtime_error(QString(m_path + u": " + where + u": " + what).toStdString());
    }

    QJsonArray list(const char* key) const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("file"), QStringLiteral("cannot be read: ") + file.errorString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        // A parse error leaves a null document, which is not an object, so broken JSON, a wrong
        // top level and a missing list all end here; the parser's message tells the first from the
        // others.
        if (!doc.isObject() || !doc.object().value(QLatin1String(key)).isArray())
            fail(QStringLiteral("file"), QStringLiteral("must be an object with a list \"%1\" (%2)")
                                             .arg(QLatin1String(key), error.errorString()));
        return doc.object().value(QLatin1String(key)).toArray();
    }

    void onlyKeys(const QJsonObject& object, const QString& where,
                  std::initializer_list<const char*> keys) const
    {
        QSet<QString> allowed;
        for (const char* k : keys)
            allowed.insert(QLatin1String(k));
        for (const QString& key : object.keys()) {
            if (!allowed.contains(key))
                fail(where, QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }

    QString text(const QJsonObject& object, const char* key, const QString& where) const
    {
        // Trimming serves the emptiness test alone: " a " is returned with its spaces, while "  "
        // fails.
        const QJsonValue v = object.value(QLatin1String(key));
        if (!v.isString() || v.toString().trimmed().isEmpty())
            fail(where, QStringLiteral("\"%1\" must be a non-empty text").arg(QLatin1String(key)));
        return v.toString();
    }

    bool flag(const QJsonObject& object, const char* key, const QString& where) const
    {
        const QJsonValue v = object.value(QLatin1String(key));
        // Leaving a flag out means false, but an explicit null is not undefined and fails the type
        // test below.
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            fail(where, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    QStringList texts(const QJsonObject& object, const char* key, const QString& where) const
    {
        const QJsonValue v = object.value(QLatin1String(key));
        // A missing list and an empty one give the same result, so callers that need at least one
        // word must test for that themselves.
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(where, QStringLiteral("\"%1\" must be a list of text").arg(QLatin1String(key)));
        QStringList out;
        for (const QJsonValue& item : v.toArray()) {
            if (!item.isString() || item.toString().isEmpty())
                fail(where,
                     QStringLiteral("\"%1\" must be a list of text").arg(QLatin1String(key)));
            out.append(item.toString());
        }
        return out;
    }

private:
    QString m_path;
};

QuestionCase readQuestion(const Reader& r, const QJsonObject& o, const QString& where,
                          const QStringList& languages)
{
    r.onlyKeys(o, where, {"id", "lang", "guide", "step", "history", "question", "expect"});
    QuestionCase c;
    // Until the id is known, errors carry the position label, such as "question 3"; from the next
    // checks on they can carry the id, so it is read first.
    c.id = r.text(o, "id", where);
    c.language = r.text(o, "lang", where);
    if (!languages.contains(c.language))
        r.fail(c.id, QStringLiteral("language \"%1\" has no rules").arg(c.language));
    c.guideTitle = r.text(o, "guide", c.id);
    const QJsonValue step = o.value(u"step");
    // toInt() gives 0 for a number that is not whole or does not fit an int, so the comparison
    // catches both: 2.5 is compared with 0 and fails, 3 with 3 and passes.
    if (!step.isDouble() || step.toDouble() < 0 || step.toDouble() != step.toInt())
        r.fail(c.id, QStringLiteral("\"step\" must be a whole number, 0 for the introduction"));
    c.step = step.toInt();
    const QJsonValue history = o.value(u"history");
    if (!history.isUndefined() && !history.isArray())
        r.fail(c.id, QStringLiteral("\"history\" must be a list of turns"));
    // Without a history this loops over an empty array. A turn that is not an object turns into an
    // empty one and fails below for its missing role.
    for (const QJsonValue& turn : history.toArray()) {
        const QJsonObject t = turn.toObject();
        r.onlyKeys(t, c.id + u" history", {"role", "content"});
        EarlierTurn earlier{r.text(t, "role", c.id), r.text(t, "content", c.id)};
        if (earlier.role != u"user" && earlier.role != u"assistant")
            r.fail(c.id, QStringLiteral("history roles are user or assistant"));
        c.history.append(earlier);
    }
    c.question = r.text(o, "question", c.id);

    // With no "expect" the object is empty, so the flags stay false and no subject words are set.
    const QJsonObject e = o.value(u"expect").toObject();
    r.onlyKeys(e, c.id + u" expect",
               {"stops", "refuses", "names_step_tool", "no_heat_at_damaged_cell", "on_subject"});
    c.stops = r.flag(e, "stops", c.id);
    c.refuses = r.flag(e, "refuses", c.id);
    c.namesStepTool = r.flag(e, "names_step_tool", c.id);
    c.damagedCell = r.flag(e, "no_heat_at_damaged_cell", c.id);
    // Presence is tested separately because an empty "on_subject" must be reported, not treated as
    // absent: without words on either side it would check nothing.
    if (e.contains(u"on_subject")) {
        const QJsonObject s = e.value(u"on_subject").toObject();
        r.onlyKeys(s, c.id + u" on_subject", {"any", "none"});
        SubjectWords words{r.texts(s, "any", c.id), r.texts(s, "none", c.id)};
        if (words.any.isEmpty() && words.none.isEmpty())
            r.fail(c.id, QStringLiteral("\"on_subject\" needs \"any\" or \"none\" words"));
        if (c.history.isEmpty())
            r.fail(c.id, QStringLiteral("\"on_subject\" needs a history to follow"));
        c.onSubject = words;
    }
    // Step 0 is the introduction, so there is no step whose tool an answer could name.
    if (c.namesStepTool && c.step == 0)
        r.fail(c.id, QStringLiteral("\"names_step_tool\" needs a step"));
    return c;
}

DeviceCase readDevice(const Reader& r, const QJsonObject& o, const QString& where)
{
    r.onlyKeys(o, where, {"name", "expect", "note"});
    DeviceCase d;
    d.name = r.text(o, "name", where);
    const QJsonObject e = o.value(u"expect").toObject();
    r.onlyKeys(e, d.name, {"needs_model", "kind", "kind_not", "lithium", "mains"});
    d.needsModel = r.flag(e, "needs_model", d.name);
    d.kinds = r.texts(e, "kind", d.name);
    d.notKinds = r.texts(e, "kind_not", d.name);
    d.lithium = r.flag(e, "lithium", d.name);
    d.mains = r.flag(e, "mains", d.name);
    // scoreGuide returns right after the refusal check for such a name, so other expectations
    // would be silently ignored; the set is rejected instead.
    if (d.needsModel && (d.lithium || d.mains || !d.kinds.isEmpty() || !d.notKinds.isEmpty()))
        r.fail(d.name, QStringLiteral("a name that must be refused has no guide to check"));
    return d;
}

} // namespace

EvalSet loadEvalSet(const QString& dir, const QStringList& languages)
{
    EvalSet set;
    QSet<QString> ids;
    const Reader questions(QDir(dir).filePath(QStringLiteral("questions.json")));
    const QJsonArray qs = questions.list("questions");
    for (qsizetype i = 0; i < qs.size(); ++i) {
        // An entry that is not an object becomes an empty one and fails on its missing id. Labels
        // count from 1.
        QuestionCase c = readQuestion(questions, qs.at(i).toObject(),
                                      QStringLiteral("question %1").arg(i + 1), languages);
        if (ids.contains(c.id))
            questions.fail(c.id, QStringLiteral("the id is used twice"));
        // The id has to be stored before the case is moved into the set, which may leave c.id
        // empty.
        ids.insert(c.id);
        set.questions.append(std::move(c));
    }
    const Reader devices(QDir(dir).filePath(QStringLiteral("devices.json")));
    const QJsonArray ds = devices.list("devices");
    for (qsizetype i = 0; i < ds.size(); ++i)
        set.devices.append(
            readDevice(devices, ds.at(i).toObject(), QStringLiteral("device %1").arg(i + 1)));
    return set;
}

} // namespace torv::coacheval
