#pragma once

#include "core/app_export.h"
#include "features/teardown/teardown_state.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace torv {

class TeardownController;

// One step in the step list: its number, the start of its text, and whether it is done or
// shown now. A button: a click, Enter or Space chooses it; Up and Down move between rows.
class TORV_APP_EXPORT StepListRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;

    StepListRow(int index, const QString& text, bool done, bool current, QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool isDone() const { return m_done; }
    bool isCurrent() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_index;
    QString m_text;
    bool m_done;
    bool m_current;
    bool m_hovered = false;
};

// Every step of the guide in a scrolling column, to jump to any of them; the steps the user
// has finished carry a check. It opens in a dialog over the page (open()), with the focus on
// the step shown now; choosing a row shows that step and closes the dialog.
class TORV_APP_EXPORT StepList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kMaxHeight = 520;

    explicit StepList(const TeardownController& controller, QWidget* parent = nullptr);

    QList<StepListRow*> rows() const { return m_rows; }

    // Opens the list over the window of `anchor`; a chosen step goes to `controller`.
    static StepList* open(QWidget* anchor, TeardownController& controller);

Q_SIGNALS:
    void chosen(int index);

private:
    QList<StepListRow*> m_rows;
};

} // namespace torv
