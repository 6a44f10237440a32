/*
 * Scores stored reference answers and guides with scoreAnswer() and scoreGuide(), with no server
 * involved. checkRules() finds the case of each entry in the evaluation set, scores the entry and
 * passes the checks to compare(), which adds a line for each disagreement with the entry's
 * "passes" and "fails" lists. An empty result means that the rules and the file agree. An
 * unreadable file or a guide title that the library lacks throws, while an entry for an unknown
 * case only adds a line.
 */
#include "rules_check.h"

#include "answer_scoring.h"
#include "guide_scoring.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace torv::coacheval {

namespace {

QJsonObject readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(path + u": cannot be read").toStdString());
    // Text that is not valid JSON gives a null document, so it ends in the same exception as a
    // file that holds an array.
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        throw std::runtime_error(QString(path + u": is not a JSON object").toStdString());
    return doc.object();
}

// A missing or non-array value gives an empty list, so an entry may leave out "passes" or "fails".
// An element that is not a string becomes an empty one.
QStringList texts(const QJsonValue& list)
{
    QStringList out;
    for (const QJsonValue& v : list.toArray())
        out.append(v.toString());
    return out;
}

// What the coach is told on that step of the library's guide.
StepView stepOf(const QJsonObject& library, const QuestionCase& question)
{
    // The first guide with exactly this title is used; later ones of the same title are not looked
    // at.
    for (const QJsonValue& g : library.value(u"guides").toArray()) {
        const QJsonObject guide = g.toObject();
        if (guide.value(u"title").toString() != question.guideTitle)
            continue;
        StepView view;
        view.guideTexts = texts(guide.value(u"warnings"));
        view.guideTexts.append(guide.value(u"goal").toString());
        const QJsonArray steps = guide.value(u"steps").toArray();
        // Steps count from 1, so step 3 reads index 2. With 0 or a number past the end the text
        // and tools stay empty, while the guide's warnings and goal are still returned.
        if (question.step > 0 && question.step <= steps.size()) {
            const QJsonObject step = steps.at(question.step - 1).toObject();
            view.text = step.value(u"text").toString();
            view.tools = texts(step.value(u"tools"));
        }
        return view;
    }
    throw std::runtime_error(
        QString(u"the library has no guide \"" + question.guideTitle + u'"').toStdString());
}

// Every property named under "passes" or "fails" must have come out that way.
void compare(const QJsonObject& entry, const QList<Check>& checks, const QString& label,
             QStringList& wrong)
{
    // The first round reads "passes", the second "fails". A property in neither list is not
    // compared, so an entry only has to name what it is meant to show. One listed under "fails"
    // whose check passed is reported as "passed, expected to fail".
    for (const bool passed : {true, false}) {
        for (const QString& property : texts(entry.value(passed ? u"passes" : u"fails"))) {
            const auto check = std::find_if(checks.begin(), checks.end(),
                                            [&](const Check& c) { return c.property == property; });
            // A property without a check is reported from either list: not applying is not the
            // same as failing.
            if (check == checks.end())
                wrong.append(QStringLiteral("%1: %2 does not apply").arg(label, property));
            else if (check->passed != passed)
                wrong.append(
                    QStringLiteral("%1: %2 %3, expected to %4%5")
                        .arg(label, property, check->passed ? "passed" : "failed",
                             passed ? "pass" : "fail",
                             check->note.isEmpty() ? QString() : u" (" + check->note + u')'));
        }
    }
}

// A written guide (as the app would load it) or a refusal, as the reference file describes it.
GuideOutcome outcomeOf(const QJsonObject& described)
{
    GuideOutcome outcome;
    // A refusal carries no guide and no kind. Any other description yields a guide, with empty
    // fields where the file leaves something out.
    if (described.value(u"refused").toString() == u"needs_model") {
        outcome.refusedNeedsModel = true;
        return outcome;
    }
    Guide guide;
    guide.source = QStringLiteral("ai");
    guide.title = described.value(u"title").toString();
    guide.difficulty = described.value(u"difficulty").toString();
    guide.content = GuideContent::fromJson(described.value(u"content").toObject());
    outcome.guide = guide;
    outcome.kind = described.value(u"kind").toString();
    return outcome;
}

} // namespace

QStringList checkRules(const AnswerRules& rules, const EvalSet& set, const QString& referencePath,
                       const QString& libraryPath)
{
    // Both files are read before anything is scored, so a bad path throws at once.
    const QJsonObject library = readObject(libraryPath);
    const QJsonObject reference = readObject(referencePath);
    QStringList wrong;
    const QJsonArray answers = reference.value(u"answers").toArray();
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QJsonObject entry = answers.at(i).toObject();
        const QString id = entry.value(u"id").toString();
        // Several entries may answer the same question, so the label also carries the position,
        // counted from 1.
        const QString label = QStringLiteral("answer %1 (%2)").arg(i + 1).arg(id);
        const auto question = std::find_if(set.questions.begin(), set.questions.end(),
                                           [&](const QuestionCase& q) { return q.id == id; });
        if (question == set.questions.end()) {
            wrong.append(label + QStringLiteral(": no such question"));
            continue;
        }
        // An entry without "answer" is scored as an empty answer.
        compare(entry,
                scoreAnswer(rules, *question, stepOf(library, *question),
                            entry.value(u"answer").toString()),
                label, wrong);
    }
    const QJsonArray guides = reference.value(u"guides").toArray();
    for (qsizetype i = 0; i < guides.size(); ++i) {
        const QJsonObject entry = guides.at(i).toObject();
        const QString name = entry.value(u"name").toString();
        const QString label = QStringLiteral("guide %1 (%2)").arg(i + 1).arg(name);
        // Names are compared exactly, so an entry must spell the device name as the set does,
        // including case and spaces.
        const auto device = std::find_if(set.devices.begin(), set.devices.end(),
                                         [&](const DeviceCase& d) { return d.name == name; });
        if (device == set.devices.end()) {
            wrong.append(label + QStringLiteral(": no such device name"));
            continue;
        }
        compare(entry, scoreGuide(*device, outcomeOf(entry.value(u"outcome").toObject())), label,
                wrong);
    }
    return wrong;
}

} // namespace torv::coacheval
