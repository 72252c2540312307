#include "app/core/text/qt_builtin_translator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <cstring>

namespace quillet {

namespace {

struct QtText {
    const char *context;
    const char *source;
    const char *bn;
    const char *hi;
};

// Contexts and source texts exactly as Qt 6.4 passes them to QCoreApplication::translate.
// The line edit and text control append "\t<shortcut>" after translating, so the texts
// here carry no shortcut. Calendar month and day names come from the widget's QLocale,
// not from translate(), so only the year field's spin box menu appears here.
constexpr QtText kQtTexts[] = {
    // Standard buttons of QDialogButtonBox and QMessageBox.
    {"QPlatformTheme", "OK", "ঠিক আছে", "ठीक है"},
    {"QPlatformTheme", "Save", "সেভ করুন", "सेव करें"},
    {"QPlatformTheme", "Save All", "সব সেভ করুন", "सभी सेव करें"},
    {"QPlatformTheme", "Open", "খুলুন", "खोलें"},
    {"QPlatformTheme", "&Yes", "হ্যাঁ", "हाँ"},
    {"QPlatformTheme", "Yes to &All", "সবগুলোতে হ্যাঁ", "सभी के लिए हाँ"},
    {"QPlatformTheme", "&No", "না", "नहीं"},
    {"QPlatformTheme", "N&o to All", "সবগুলোতে না", "सभी के लिए नहीं"},
    {"QPlatformTheme", "Abort", "থামান", "रोकें"},
    {"QPlatformTheme", "Retry", "আবার চেষ্টা করুন", "फिर से कोशिश करें"},
    {"QPlatformTheme", "Ignore", "উপেক্ষা করুন", "अनदेखा करें"},
    {"QPlatformTheme", "Close", "বন্ধ করুন", "बंद करें"},
    {"QPlatformTheme", "Cancel", "বাতিল", "रद्द करें"},
    {"QPlatformTheme", "Discard", "বাদ দিন", "छोड़ें"},
    {"QPlatformTheme", "Help", "সাহায্য", "मदद"},
    {"QPlatformTheme", "Apply", "প্রয়োগ করুন", "लागू करें"},
    {"QPlatformTheme", "Reset", "রিসেট", "रीसेट करें"},
    {"QPlatformTheme", "Restore Defaults", "ডিফল্ট ফিরিয়ে আনুন", "डिफ़ॉल्ट वापस लाएँ"},
    // The GNOME theme's own texts for some of the same buttons.
    {"QGnomeTheme", "&OK", "ঠিক আছে", "ठीक है"},
    {"QGnomeTheme", "&Save", "সেভ করুন", "सेव करें"},
    {"QGnomeTheme", "&Cancel", "বাতিল", "रद्द करें"},
    {"QGnomeTheme", "&Close", "বন্ধ করুন", "बंद करें"},
    {"QGnomeTheme", "Close without Saving", "সেভ না করে বন্ধ করুন", "सेव किए बिना बंद करें"},
    // Context menu of QLineEdit.
    {"QLineEdit", "&Undo", "ফিরিয়ে নিন", "वापस लें"},
    {"QLineEdit", "&Redo", "আবার করুন", "फिर से करें"},
    {"QLineEdit", "Cu&t", "কাট", "काटें"},
    {"QLineEdit", "&Copy", "কপি", "कॉपी करें"},
    {"QLineEdit", "&Paste", "পেস্ট", "पेस्ट करें"},
    {"QLineEdit", "Delete", "মুছুন", "हटाएँ"},
    {"QLineEdit", "Select All", "সব বাছুন", "सभी चुनें"},
    // Context menu of QTextEdit, QPlainTextEdit and selectable labels.
    {"QWidgetTextControl", "&Undo", "ফিরিয়ে নিন", "वापस लें"},
    {"QWidgetTextControl", "&Redo", "আবার করুন", "फिर से करें"},
    {"QWidgetTextControl", "Cu&t", "কাট", "काटें"},
    {"QWidgetTextControl", "&Copy", "কপি", "कॉपी करें"},
    {"QWidgetTextControl", "Copy &Link Location", "লিংক কপি করুন", "लिंक कॉपी करें"},
    {"QWidgetTextControl", "&Paste", "পেস্ট", "पेस्ट करें"},
    {"QWidgetTextControl", "Delete", "মুছুন", "हटाएँ"},
    {"QWidgetTextControl", "Select All", "সব বাছুন", "सभी चुनें"},
    // Extra entries of spin box and date edit menus (the calendar's year field too).
    {"QAbstractSpinBox", "&Select All", "সব বাছুন", "सभी चुनें"},
    {"QAbstractSpinBox", "&Step up", "এক ধাপ বাড়ান", "एक कदम बढ़ाएँ"},
    {"QAbstractSpinBox", "Step &down", "এক ধাপ কমান", "एक कदम घटाएँ"},
    // Details button of QMessageBox.
    {"QMessageBox", "Show Details...", "বিস্তারিত দেখুন...", "विवरण दिखाएँ..."},
    {"QMessageBox", "Hide Details...", "বিস্তারিত লুকান...", "विवरण छिपाएँ..."},
};

constexpr int kNoTexts = -1;

int languageIndex(QStringView languageCode)
{
    const QuilletLocale locale = localeFromCode(languageCode);
    // English and codes we do not know both leave Qt's own English in place.
    if (locale == QuilletLocale::en)
        return kNoTexts;
    return static_cast<int>(locale);
}

}  // namespace

QtBuiltinTranslator::QtBuiltinTranslator(QStringView languageCode, QObject *parent)
    : QTranslator(parent), language_(languageIndex(languageCode)),
      languageCode_(languageCode.toString())
{
}

QString QtBuiltinTranslator::languageCode() const
{
    return languageCode_;
}

void QtBuiltinTranslator::setLanguage(QStringView languageCode)
{
    languageCode_ = languageCode.toString();
    const int next = languageIndex(languageCode);
    if (language_.exchange(next) == next)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &change);
    } else {
        QCoreApplication::postEvent(app, new QEvent(QEvent::LanguageChange));
    }
}

QString QtBuiltinTranslator::translate(const char *context, const char *sourceText,
                                       const char * /*disambiguation*/, int /*n*/) const
{
    const int language = language_.load(std::memory_order_relaxed);
    if (language == kNoTexts || !context || !sourceText)
        return {};
    for (const QtText &text : kQtTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return QString::fromUtf8(language == static_cast<int>(QuilletLocale::bn) ? text.bn
                                                                                     : text.hi);
    }
    return {};
}

bool QtBuiltinTranslator::isEmpty() const
{
    return false;
}

}  // namespace quillet
