/*
 * Counts how many checks applied and how many passed, and compares the shares with the bars. add()
 * enters each check under its property twice, once in the totals and once in its group; the print
 * methods and belowBars() only read these tallies. A property that never applied is left out of
 * the tables and cannot miss a bar. loadBars() stands apart: it reads the bars from a JSON file
 * and throws on one it cannot use.
 */
#include "score_board.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>

namespace torv::coacheval {

namespace {

// The dash keeps "nothing to check" apart from "0/5", where every check failed.
QString cell(const Tally& t)
{
    return t.applicable == 0 ? QStringLiteral("-")
                             : QStringLiteral("%1/%2").arg(t.passed).arg(t.applicable);
}

// A share below its bar; a hair of rounding does not fail a run that sits exactly on it.
bool below(const Tally& t, double bar) { return t.applicable > 0 && t.percent() + 1e-9 < bar; }

} // namespace

Bars loadBars(const QString& path, const QStringList& knownProperties)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QString(path + u": cannot be read: " + file.errorString()).toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject())
        throw std::runtime_error(
            QString(path + u": is not a JSON object: " + error.errorString()).toStdString());
    Bars bars;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().startsWith(u'_')) // "_about" and other notes
            continue;
        // A misspelt name would otherwise never be compared with anything, and its bar would be
        // lost without a word.
        if (!knownProperties.contains(it.key()))
            throw std::runtime_error(
                QString(path + u": unknown property \"" + it.key() + u'"').toStdString());
        // The type is tested as well, so "80" in quotes is rejected and not read as a number. Both
        // 0 and 100 are valid.
        const double v = it.value().toDouble(-1);
        if (!it.value().isDouble() || v < 0 || v > 100)
            throw std::runtime_error(
                QString(path + u": \"" + it.key() + u"\" must be a percentage from 0 to 100")
                    .toStdString());
        bars.insert(it.key(), v);
    }
    return bars;
}

void ScoreBoard::add(const Check& check, const QString& group)
{
    // operator[] creates a zero tally on first use. The two entries live in different maps, so
    // creating the second does not disturb the pointer to the first.
    for (Tally* t : {&m_totals[check.property], &m_groups[group][check.property]}) {
        ++t->applicable;
        t->passed += check.passed ? 1 : 0;
    }
}

void ScoreBoard::printTotals(QTextStream& out, const QStringList& properties,
                             const Bars& bars) const
{
    // 8 is the length of the heading "property"; longer names widen the column. A negative width
    // in arg() aligns to the left.
    int width = 8;
    for (const QString& p : properties)
        width = std::max(width, int(p.size()));
    out << QStringLiteral("  %1  %2  %3  %4\n")
               .arg(QStringLiteral("property"), -width)
               .arg(QStringLiteral("passed"), 9)
               .arg(QStringLiteral("share"), 6)
               .arg(QStringLiteral("bar"), 6);
    for (const QString& p : properties) {
        const Tally t = total(p);
        if (t.applicable == 0)
            continue;
        // Looked up with constFind() so that a missing bar, shown as "-", stays distinct from a
        // bar of 0.
        const auto bar = bars.constFind(p);
        const QString barText =
            bar == bars.constEnd() ? QStringLiteral("-") : QString::number(*bar, 'f', 1);
        const QString verdict = bar == bars.constEnd() ? QString()
                                : below(t, *bar)       ? QStringLiteral("  BELOW BAR")
                                                       : QStringLiteral("  ok");
        // The share takes 5 places plus the percent sign, which matches the 6 of its heading.
        out << QStringLiteral("  %1  %2  %3%  %4%5\n")
                   .arg(p, -width)
                   .arg(cell(t), 9)
                   .arg(t.percent(), 5, 'f', 1)
                   .arg(barText, 6)
                   .arg(verdict);
    }
}

void ScoreBoard::printByGroup(QTextStream& out, const QStringList& properties,
                              const QStringList& groups) const
{
    // Columns are chosen by the totals, so every row has the same ones; a group to which a
    // property never applied shows "-" there.
    QStringList shown;
    for (const QString& p : properties) {
        if (total(p).applicable > 0)
            shown.append(p);
    }
    out << QStringLiteral("  %1").arg(QStringLiteral("lang"), -5);
    // This width must stay the same as the one used for the cells below, or the columns drift
    // apart.
    for (const QString& p : shown)
        out << QStringLiteral("  %1").arg(p, std::max<int>(7, p.size()));
    out << QStringLiteral("  %1\n").arg(QStringLiteral("all"), 9);
    for (const QString& g : groups) {
        Tally all;
        out << QStringLiteral("  %1").arg(g, -5);
        for (const QString& p : shown) {
            const Tally t = inGroup(g, p);
            // Summing the counts gives each check the same weight: 1/2 and 8/8 make 9/10, not the
            // mean of the two shares.
            all.passed += t.passed;
            all.applicable += t.applicable;
            out << QStringLiteral("  %1").arg(cell(t), std::max<int>(7, p.size()));
        }
        out << QStringLiteral("  %1 %2%\n").arg(cell(all), 7).arg(all.percent(), 5, 'f', 1);
    }
}

QStringList ScoreBoard::belowBars(const QStringList& properties, const Bars& bars) const
{
    QStringList out;
    for (const QString& p : properties) {
        const Tally t = total(p);
        // The comparison uses the unrounded share, while the text rounds to one decimal: 79.96
        // against a bar of 80 is listed as "80.0% < 80.0%".
        if (const auto bar = bars.constFind(p); bar != bars.constEnd() && below(t, *bar))
            out.append(QStringLiteral("%1 %2% < %3%")
                           .arg(p)
                           .arg(t.percent(), 0, 'f', 1)
                           .arg(*bar, 0, 'f', 1));
    }
    return out;
}

} // namespace torv::coacheval
