#pragma once

#include "core/prefs/preferences_store.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "features/invoice/panels/studio_controllers.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The platform choosers with the answer the test gives next. `whileOpen` runs while a chooser
// is "on screen", so a test can look at the page behind it.
class NextAnswerChoosers final : public torv::StudioChoosers {
public:
    std::optional<torv::PrintRequest> nextPrint;
    std::optional<QString> nextSave;
    std::function<void()> whileOpen;
    int printAsked = 0;
    int saveAsked = 0;
    QString lastDocumentName;
    QString lastSuggestedName;
    torv::PdfPageFormat lastFormat;

    std::optional<torv::PrintRequest> choosePrinter(QWidget*, const torv::PdfPageFormat& format,
                                                    const QString& documentName) override
    {
        ++printAsked;
        lastFormat = format;
        lastDocumentName = documentName;
        if (whileOpen)
            whileOpen();
        return nextPrint;
    }
    std::optional<QString> chooseSavePath(QWidget*, const QString& suggestedName) override
    {
        ++saveAsked;
        lastSuggestedName = suggestedName;
        if (whileOpen)
            whileOpen();
        return nextSave;
    }
};

// The studio's real parts over a preferences file in a temporary folder.
struct StudioFixture {
    QTemporaryDir dir;
    torv::SettingsPreferencesStore preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    torv::InvoiceStorage storage{preferences, dir.path()};
    torv::InvoiceSettingsController settings{storage};
    torv::InvoiceDraftController draft{storage, settings};
    NextAnswerChoosers choosers;

    torv::StudioControllers controllers() { return {draft, settings}; }
};

// Runs `answer` on the next modal dialog once it is on screen (dialogs block in exec()).
inline void answerNextModal(std::function<void(QWidget*)> answer, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, answer, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (modal)
            answer(modal);
    });
    timer->start();
}
