#include "eval_run.h"

#include "answer_scoring.h"

#include "services/torv_api_exception.h"

namespace torv::coacheval {

QList<AnswerResult> askAll(CoachSession& session, const AnswerRules& rules,
                           const QList<QuestionCase>& questions, const QString& only)
{
    QList<AnswerResult> results;
    for (const QuestionCase& question : questions) {
        if (!question.id.startsWith(only))
            continue;
        AnswerResult result{question, {}, {}, {}};
        StepView step;
        try {
            result.answer = session.ask(question, &step);
        } catch (const MissingGuide&) {
            throw;
        } catch (const TorvApiException& e) {
            result.error = e.toString();
        } catch (const std::exception& e) {
            result.error = QString::fromUtf8(e.what());
        }
        result.checks = scoreAnswer(rules, question, step, result.answer);
        results.append(result);
    }
    return results;
}

QList<GuideResult> writeAll(CoachSession& session, const QList<DeviceCase>& devices)
{
    QList<GuideResult> results;
    for (const DeviceCase& device : devices) {
        GuideResult result{device, session.writeGuide(device.name), {}};
        result.checks = scoreGuide(device, result.outcome);
        results.append(result);
    }
    return results;
}

} // namespace torv::coacheval
