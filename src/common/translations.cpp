#include "common/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace veldor {

namespace {

// Texts that Qt 6 asks for under a context its Czech catalogue does not
// have yet: the file dialogs' "Type" column.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (!context || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        struct Row {
            const char *english;
            const char *czech;
        };
        static const Row rows[] = {
            {"Folder", "Složka"}, {"Drive", "Jednotka"}, {"Shortcut", "Zástupce"}, {"File", "Soubor"},
            {"%1 File", "Soubor %1"},
        };
        for (const Row &r : rows)
            if (std::strcmp(sourceText, r.english) == 0)
                return QString::fromUtf8(r.czech);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

void useCzechDates()
{
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "cs_CZ.UTF-8");
}

bool installCzechTranslations()
{
    const QLocale czech(QLocale::Czech, QLocale::Czechia);
    QLocale::setDefault(czech);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    QCoreApplication::installTranslator(new MissingQtTexts(app));
    // Owned by the application, so it lives exactly as long as it is used.
    auto *qtTexts = new QTranslator(app);
    if (!qtTexts->load(czech, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    return QCoreApplication::installTranslator(qtTexts);
}

} // namespace veldor
