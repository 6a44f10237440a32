#pragma once

#include "core/app_export.h"

#include <QDate>
#include <QDialog>

class QComboBox;

namespace torv {

class DatePickerField;
class RecordsController;
class StudioChoosers;
class ThemedLabel;

// What the accountant gets, for a range of dates: the invoices or the payments as CSV, or the
// tax summary. Export asks where to save (the studio's save chooser), writes the file whole
// and closes; a file that cannot be written keeps the dialog open with the reason.
class TORV_APP_EXPORT RecordsExportDialog : public QDialog {
    Q_OBJECT
public:
    enum class What { Invoices, Payments, TaxSummary };

    RecordsExportDialog(RecordsController& records, StudioChoosers& choosers,
                        QWidget* parent = nullptr);

    void setWhat(What what);
    void setRange(const QDate& from, const QDate& to);
    // The file written, after the dialog was accepted.
    const QString& writtenPath() const { return m_written; }
    QString error() const;
    void submit();

    static QByteArray exportBytes(RecordsController& records, What what, const QDate& from,
                                  const QDate& to);
    static QString suggestedName(What what, const QDate& from, const QDate& to);

private:
    void refreshDates();

    RecordsController& m_records;
    StudioChoosers& m_choosers;
    QComboBox* m_what;
    DatePickerField* m_fromField;
    DatePickerField* m_toField;
    ThemedLabel* m_error;
    QDate m_from;
    QDate m_to;
    QString m_written;
};

} // namespace torv
