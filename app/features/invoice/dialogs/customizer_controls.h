#pragma once

#include "core/app_export.h"
#include "features/invoice/models/invoice_template.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QButtonGroup;

namespace torv {

// The accent colours offered, in picker order; the first is the default amber.
TORV_APP_EXPORT const QList<quint32>& accentSwatchValues();

// One template of the picker: icon, label and a two-line description; amber when selected.
class TORV_APP_EXPORT TemplateCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit TemplateCard(InvoiceTemplateId id, QWidget* parent = nullptr);
    InvoiceTemplateId templateId() const { return m_id; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InvoiceTemplateId m_id;
};

// A 30-pixel round colour swatch; the selected one has a white ring and check mark.
class TORV_APP_EXPORT SwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwatchButton(quint32 argb, QWidget* parent = nullptr);
    quint32 value() const { return m_argb; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    quint32 m_argb;
};

// A row of segments with exactly one selected; `selected` reports the chosen index.
class TORV_APP_EXPORT SegmentedControl : public QWidget {
    Q_OBJECT
public:
    SegmentedControl(const QStringList& labels, const QString& name, QWidget* parent = nullptr);
    int current() const;
    void setCurrent(int index);
    QAbstractButton* segment(int index) const;

Q_SIGNALS:
    void selected(int index);

private:
    QButtonGroup* m_group;
};

} // namespace torv
