#pragma once

#include "checks.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace torv::coacheval {

struct Tally {
    int passed = 0;
    int applicable = 0;
    double percent() const { return applicable == 0 ? 0.0 : 100.0 * passed / applicable; }
};

// The minimum share (in percent) each property must reach.
using Bars = QHash<QString, double>;

// Reads {"property": percent, …}; throws std::runtime_error on an unknown property or a value
// that is not a number from 0 to 100.
Bars loadBars(const QString& path, const QStringList& knownProperties);

// Passed and applicable checks per property, overall and per group (the question's language).
class ScoreBoard {
public:
    void add(const Check& check, const QString& group = {});

    Tally total(const QString& property) const { return m_totals.value(property); }
    Tally inGroup(const QString& group, const QString& property) const
    {
        return m_groups.value(group).value(property);
    }

    // property | passed/applicable | % | bar, one row per property with checks.
    void printTotals(QTextStream& out, const QStringList& properties, const Bars& bars) const;
    // group | passed/applicable per property | all.
    void printByGroup(QTextStream& out, const QStringList& properties,
                      const QStringList& groups) const;
    // The properties whose share is below their bar, as "name 12.5% < 20.0%".
    QStringList belowBars(const QStringList& properties, const Bars& bars) const;

private:
    QHash<QString, Tally> m_totals;
    QHash<QString, QHash<QString, Tally>> m_groups;
};

} // namespace torv::coacheval
