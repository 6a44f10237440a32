#pragma once

#include <QAbstractButton>
#include <QWidget>

class QStackedLayout;

namespace torv {

class InvoiceEditorPanel;
class InvoiceLivePreviewPanel;
class NarrowTabButton;

// The editor and the live preview side by side (5:4, a hairline between) from 980 pixels up,
// otherwise behind two tabs. Both panels live the whole time, whichever layout shows them:
// switching keeps the editor's text, scroll position and focus, and the hidden preview keeps
// following changes.
class StudioBody : public QWidget {
    Q_OBJECT
public:
    StudioBody(InvoiceEditorPanel* editor, InvoiceLivePreviewPanel* preview, int wideMinWidth,
               QWidget* parent = nullptr);

    bool isWide() const { return m_wide; }
    int selectedTab() const { return m_tab; }
    void selectTab(int tab);
    InvoiceEditorPanel* editor() const { return m_editor; }
    InvoiceLivePreviewPanel* preview() const { return m_preview; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout(bool wide);

    InvoiceEditorPanel* m_editor;
    InvoiceLivePreviewPanel* m_preview;
    int m_wideMinWidth;
    bool m_wide = true;
    bool m_laidOut = false;
    int m_tab = 0;
    QWidget* m_wideBox;
    QWidget* m_narrowBox;
    QWidget* m_divider;
    QStackedLayout* m_stack;
    NarrowTabButton* m_editorTab;
    NarrowTabButton* m_previewTab;
};

// One tab of the narrow layout: icon and label, amber with a line under it when selected.
class NarrowTabButton : public QAbstractButton {
    Q_OBJECT
public:
    NarrowTabButton(const QString& label, const QString& glyph, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyph;
    bool m_selected = false;
};

} // namespace torv
