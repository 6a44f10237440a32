#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

// The title in upper case, a line filling the rest and an optional trailing widget.
class TORV_APP_EXPORT SectionTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kLetterSpacing = 1.4;
    static constexpr int kGap = 10;

    explicit SectionTitle(const QString& title, QWidget* trailing = nullptr,
                          QWidget* parent = nullptr);
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace torv
