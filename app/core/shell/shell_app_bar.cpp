/*
 * Builds the 60-pixel app bar: the logo, the business name over the page label, the language
 * switch and the settings button. It forwards signals from the switch and the button, and refresh
 * sets all shown values from one ShellSnapshot.
 */
#include "app/core/shell/shell_app_bar.h"

#include "app/core/shell/elided_label.h"
#include "app/core/shell/language_switch.h"
#include "app/core/shell/logo_mark.h"
#include "app/core/shell/theme.h"
#include "app/core/text/translator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillet {

ShellAppBar::ShellAppBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(60);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(new LogoMark(32, this));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    businessName_ = new ElidedLabel(this);
    businessName_->setFont(appFont(15.5, 700));
    lines->addWidget(businessName_);
    pageLabel_ = new ElidedLabel(this);
    pageLabel_->setFont(appFont(11.5));
    setStyleRole(pageLabel_, "secondary");
    lines->addWidget(pageLabel_);
    row->addLayout(lines, 1);
    // Starts on English, and refresh then sets it from the snapshot's ui locale. A tap is only
    // forwarded as localeSelected, so the receiver decides and the next refresh moves the chip.
    switch_ = new LanguageSwitch(QuilletLocale::en, this);
    switch_->setObjectName(QStringLiteral("languageSwitch"));
    connect(switch_, &LanguageSwitch::localeSelected, this, &ShellAppBar::localeSelected);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    settings_ = new QToolButton(this);
    settings_->setObjectName(QStringLiteral("settingsButton"));
    settings_->setIconSize(QSize(24, 24));
    settings_->setCursor(Qt::PointingHandCursor);
    connect(settings_, &QToolButton::clicked, this, &ShellAppBar::settingsRequested);
    row->addWidget(settings_, 0, Qt::AlignVCenter);
}

void ShellAppBar::refresh(const ShellSnapshot& s) {
    const Translator tr = translatorForUi(s.uiLocale);
    businessName_->setFullText(s.businessName);
    pageLabel_->setFullText(shellPageLabel(tr, s.selectedTab));
    switch_->setCurrent(localeFromCode(s.uiLocale));
    // On the settings page the gear is amber; on other pages it takes the app-bar text colour of
    // the theme for the snapshot's dark flag.
    const bool onSettings = s.selectedTab == kSettingsPage;
    const Theme& t = themeFor(s.dark);
    settings_->setIcon(glyphIcon(Glyph::settings, onSettings ? colors::wordMarkAmber : t.appBarText, onSettings, 24));
    settings_->setToolTip(tr.settings());
    update();
}

QString ShellAppBar::pageLabelText() const { return pageLabel_->fullText(); }

void ShellAppBar::paintEvent(QPaintEvent*) {
    // The fill comes from activeTheme, not from the last snapshot, so it follows the theme that
    // was applied.
    const Theme& t = activeTheme();
    QPainter p(this);
    p.fillRect(rect(), t.appBar);
}

}  // namespace quillet
