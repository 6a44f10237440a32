/*
 * Runs the cases of a set through one session, one at a time, and pairs each reply with its
 * elapsed time and its checks. A failed question becomes a result with an error text, so the
 * remaining questions still run.
 */
#include "eval_run.h"

#include "answer_scoring.h"

#include "services/torv_api_exception.h"

#include <QElapsedTimer>

namespace torv::coacheval {

QList<AnswerResult> askAll(CoachSession& session, const AnswerRules& rules,
                           const QList<QuestionCase>& questions, const QString& only)
{
    QList<AnswerResult> results;
    for (const QuestionCase& question : questions) {
        if (!question.id.startsWith(only))
            continue;
        AnswerResult result{question, {}, {}, {}, 0};
        StepView step;
        QElapsedTimer clock;
        clock.start();
        try {
            result.answer = session.ask(question, &step);
        } catch (const MissingGuide&) {
            // MissingGuide is a std::runtime_error, so this handler must come before the
            // std::exception one, which would otherwise record a broken set as a failed answer.
            throw;
        } catch (const TorvApiException& e) {
            result.error = e.toString();
        } catch (const std::exception& e) {
            result.error = QString::fromUtf8(e.what());
        }
        // The clock is read before scoring, so the time covers the call alone.
        result.ms = clock.elapsed();
        result.checks = scoreAnswer(rules, question, step, result.answer);
        results.append(result);
    }
    return results;
}

QList<GuideResult> writeAll(CoachSession& session, const QList<DeviceCase>& devices)
{
    QList<GuideResult> results;
    for (const DeviceCase& device : devices) {
        QElapsedTimer clock;
        clock.start();
        GuideResult result{device, session.writeGuide(device.name), {}, 0};
        result.ms = clock.elapsed();
        result.checks = scoreGuide(device, result.outcome);
        results.append(result);
    }
    return results;
}

} // namespace torv::coacheval
