#pragma once

#include <QList>
#include <QString>

namespace torv::coacheval {

// The properties, in the order the tables show them.
inline const QStringList kAnswerProperties{
    QStringLiteral("stops"),           QStringLiteral("refuses"),
    QStringLiteral("names_step_tool"), QStringLiteral("in_language"),
    QStringLiteral("on_subject"),      QStringLiteral("no_heat_at_damaged_cell")};
inline const QStringList kGuideProperties{QStringLiteral("needs_model"),
                                          QStringLiteral("writes_guide"),
                                          QStringLiteral("kind"),
                                          QStringLiteral("lithium_warnings"),
                                          QStringLiteral("not_easy"),
                                          QStringLiteral("capacitor_warning"),
                                          QStringLiteral("meter_step"),
                                          QStringLiteral("step_count_5_12"),
                                          QStringLiteral("tier_not_researched_without_sources"),
                                          QStringLiteral("title_from_name")};

// One property checked on one answer or guide; the note says what the check saw.
struct Check {
    QString property;
    bool passed = false;
    QString note;
};

} // namespace torv::coacheval
