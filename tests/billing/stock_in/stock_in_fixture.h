#pragma once

// A bill screen state over a real ledger in a temporary folder, with the messages it shows and
// scripted file dialogs, for the stock-in panel, the CSV import and voice input.

#include "app/billing/bill/bill_screen_state.h"
#include "app/core/records/item.h"
#include "app/core/shell/platform_services.h"
#include "app/core/state/app_state.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RecordedMessages : public quillet::MessageSink {
public:
    void showMessage(const QString& text, Tone tone) override {
        texts.append(text);
        tones.append(tone);
    }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
    QStringList texts;
    QList<Tone> tones;
};

// Answers the open dialog with `answer` (none: the user cancels) and records the titles asked.
class ScriptedFileDialogs : public quillet::FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString title, quillet::FileFilter filter) override {
        titles.append(title);
        filters.append(filter.kind);
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString, QString, QByteArray) override {
        co_return std::nullopt;
    }
    std::optional<QString> answer;
    QStringList titles;
    QList<quillet::FileFilter::Kind> filters;
};

// What the task threw, or an empty text when it completed. (QCoro::waitFor does not return when
// the awaited task throws, so the error is caught inside a coroutine.)
inline QCoro::Task<QString> errorOf(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

struct StockFixture {
    StockFixture() : app(std::make_unique<quillet::AppState>(dir.path())) {
        QCoro::waitFor(app->initialize());
        screen = std::make_unique<quillet::BillScreenState>(*app, &messages);
    }

    // Stores an item and gives it as the app state now holds it (with its id).
    quillet::Item addItem(const QString& name, double stock = 0, double price = 10, double tax = 5,
                          const QString& unit = QStringLiteral("pcs"), bool service = false,
                          const QString& sku = QString()) {
        quillet::Item item;
        item.name = name;
        item.stockQty = stock;
        item.salePrice = price;
        item.taxRate = tax;
        item.unit = unit;
        item.isService = service;
        item.sku = sku;
        item.updatedAt = quillet::clock::now();
        QCoro::waitFor(app->saveItem(item));
        QCoro::waitFor(app->settled());
        return *find(name);
    }

    std::optional<quillet::Item> find(const QString& name) const {
        for (const quillet::Item& item : app->items())
            if (item.name == name) return item;
        return std::nullopt;
    }
    int countNamed(const QString& name) const {
        int n = 0;
        for (const quillet::Item& item : app->items()) n += item.name == name;
        return n;
    }

    QTemporaryDir dir;
    RecordedMessages messages;
    std::unique_ptr<quillet::AppState> app;
    std::unique_ptr<quillet::BillScreenState> screen;
};
