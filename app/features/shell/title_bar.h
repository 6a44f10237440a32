#pragma once

#include "core/app_export.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace torv {

class GateController;
class TitleGlyphButton;
struct GateState;

// What the title bar's buttons open; pushed onto the root navigator by the root.
struct TitleBarActions {
    std::function<void()> openInvoiceStudio;
    std::function<void()> openRepairJobs;
    std::function<void()> openSettings;
};

// The app's own title bar, 46 px, above every page: the wordmark, a drag area (double
// click maximises or restores), the repair jobs button, the Invoice Studio pill and the
// settings button (only when
// the gate is ready with a profile) and the three window buttons.
class TORV_APP_EXPORT TitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 46;
    static constexpr int kWindowButtonsWidth = 138;

    TitleBar(GateController& gate, QWidget& window, TitleBarActions actions,
             QWidget* parent = nullptr);
    ~TitleBar() override;

    bool isMaximized() const { return m_maximized; }
    bool showsAccountButtons() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the buttons that belong to the gate's new state.
    void follow(const GateState& state);
    // The double click of the drag area and the middle window button.
    void toggleMaximized();
    void setMaximized(bool maximized);

    QPointer<QWidget> m_window;
    TitleBarActions m_actions;
    QAbstractButton* m_jobs;
    QWidget* m_studio;
    QAbstractButton* m_settings;
    TitleGlyphButton* m_maximize;
    bool m_maximized = false;
};

} // namespace torv
