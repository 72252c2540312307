/*
 * Tests LedgerWorker, which runs ledger jobs on a single thread of its own and returns each result
 * through a QFuture. Jobs sent with run act as writes and jobs sent with read as reads. The tests
 * check their relative order, a one-shot hold after the next write, exceptions reaching the caller
 * with their own type, and that destroying the worker drains its queue and closes the connection.
 * Each test opens a fresh database in a QTemporaryDir; semaphores stop the worker thread at a
 * known point, and lists shared with jobs sit in a shared_ptr that each queued lambda copies.
 */
#include "ledger_fixture.h"

#include "app/core/ledger/ledger_worker.h"

#include <QSemaphore>
#include <QtTest>

#include <stdexcept>

using namespace quillet;
using namespace quillet::testing;

class TestLedgerWorker : public QObject {
    Q_OBJECT

private slots:
    void jobsRunInOrderOnOneThread() {
        QTemporaryDir dir;
        LedgerWorker worker(ledgerDatabasePathIn(dir.path()));
        // Each lambda copies the shared_ptr, so the list stays alive for as long as any job holds
        // it.
        auto seen = std::make_shared<QList<int>>();  // touched by the worker thread only
        QList<QFuture<QThread*>> futures;
        for (int i = 0; i < 200; ++i)
            futures << worker.run([seen, i](LedgerRepository&) {
                seen->append(i);
                // Each job reports the thread it ran on, for comparison below.
                return QThread::currentThread();
            });
        // Sent after all 200 appends, so it returns the full sequence.
        QFuture<QList<int>> order = worker.run([seen](LedgerRepository&) { return *seen; });

        QList<int> expected;
        for (int i = 0; i < 200; ++i) expected << i;
        // result() blocks until the job has run.
        QCOMPARE(order.result(), expected);
        QThread* const ledgerThread = futures.first().result();
        // Jobs run on a thread other than the test's.
        QVERIFY(ledgerThread != QThread::currentThread());
        for (auto& f : futures) QCOMPARE(f.result(), ledgerThread);
    }

    void aWriteGoesAheadOfQueuedReadsNeverOfEarlierWrites() {
        QTemporaryDir dir;
        LedgerWorker worker(ledgerDatabasePathIn(dir.path()));
        auto seen = std::make_shared<QStringList>();  // touched by the worker thread only
        QSemaphore started, release;
        // A read that runs until released holds the thread while the rest is queued behind it.
        worker.read([&, seen](LedgerRepository&) {
            started.release();
            // Blocks the worker thread until the test releases it.
            release.acquire();
            seen->append(QStringLiteral("running read"));
        });
        // Waits until the worker is inside the blocking read; without this the worker could take a
        // later job first and the order checked below would change.
        started.acquire();
        worker.read([seen](LedgerRepository&) { seen->append(QStringLiteral("read 1")); });
        worker.run([seen](LedgerRepository&) { seen->append(QStringLiteral("write 1")); });
        worker.read([seen](LedgerRepository&) { seen->append(QStringLiteral("read 2")); });
        worker.run([seen](LedgerRepository&) { seen->append(QStringLiteral("write 2")); });
        QFuture<QStringList> order = worker.read([seen](LedgerRepository&) { return *seen; });
        release.release();
        // Traced: write 1 and write 2 run before read 1, though read 1 was sent first; writes keep
        // their order among themselves and so do reads; the returning read runs last, after read
        // 2.
        QCOMPARE(order.result(), (QStringList{QStringLiteral("running read"), QStringLiteral("write 1"),
                                              QStringLiteral("write 2"), QStringLiteral("read 1"),
                                              QStringLiteral("read 2")}));
        // A read sent after a write sees it.
        QFuture<qint64> id = worker.run([](LedgerRepository& r) {
            Item it;
            it.name = QStringLiteral("Pen");
            // On an empty file the first item gets id 1.
            return r.upsertItem(it);
        });
        // Sent after the write, so it must see the new item.
        QFuture<QList<Item>> items = worker.read([](LedgerRepository& r) { return r.fetchItems(); });
        QCOMPARE(items.result().size(), 1);
        QCOMPARE(id.result(), 1);
    }

    // A test's hold after the next write runs once that write's result is given, before any other
    // job of either lane, whenever the others were sent; the writes after it are not held.
    void aHoldAfterTheNextWriteStopsTheWorkerThere() {
        QTemporaryDir dir;
        QSemaphore started, unblock, inHold, leaveHold;  // outlive the worker
        LedgerWorker worker(ledgerDatabasePathIn(dir.path()));
        auto seen = std::make_shared<QStringList>();  // touched by the worker thread only
        worker.read([&, seen](LedgerRepository&) {
            started.release();
            unblock.acquire();
            seen->append(QStringLiteral("running read"));
        });
        started.acquire();
        // Registered while the worker is held inside the first read.
        worker.holdAfterNextWrite([&, seen] {
            seen->append(QStringLiteral("hold"));
            inHold.release();
            leaveHold.acquire();
        });
        // Sent before both writes, yet it runs after them.
        QFuture<void> queuedRead = worker.read([seen](LedgerRepository&) { seen->append(QStringLiteral("read")); });
        QFuture<void> write = worker.run([seen](LedgerRepository&) { seen->append(QStringLiteral("write 1")); });
        QFuture<void> later = worker.run([seen](LedgerRepository&) { seen->append(QStringLiteral("write 2")); });
        unblock.release();
        inHold.acquire();
        // At the hold, write 1 has delivered its result, while write 2 and the read have not
        // started.
        QVERIFY(write.isFinished());
        QVERIFY(!later.isFinished());
        QVERIFY(!queuedRead.isFinished());
        leaveHold.release();
        QFuture<QStringList> order = worker.read([seen](LedgerRepository&) { return *seen; });
        // Traced: the hold sits between write 1 and write 2, and the read that was sent early
        // still runs after every write.
        QCOMPARE(order.result(), (QStringList{QStringLiteral("running read"), QStringLiteral("write 1"),
                                              QStringLiteral("hold"), QStringLiteral("write 2"),
                                              QStringLiteral("read")}));
    }

    void repositoryWorkGoesThroughTheWorker() {
        QTemporaryDir dir;
        LedgerWorker worker(ledgerDatabasePathIn(dir.path()));
        QFuture<qint64> id = worker.run([](LedgerRepository& r) {
            Item it;
            it.name = QStringLiteral("Pen");
            it.stockQty = 4;
            return r.upsertItem(it);
        });
        // Relies on the upsert above having produced id 1 and on jobs running in send order: 4 + 6
        // = 10.
        worker.run([](LedgerRepository& r) { r.incrementItemStock(1, 6); });
        QFuture<QList<Item>> items = worker.run([](LedgerRepository& r) { return r.fetchItems(); });
        QCOMPARE(id.result(), 1);
        QCOMPARE(items.result().size(), 1);
        QCOMPARE(items.result()[0].stockQty, 10.0);
    }

    void errorsKeepTheirType() {
        QTemporaryDir dir;
        LedgerWorker worker(ledgerDatabasePathIn(dir.path()));
        QFuture<void> dbError = worker.run([](LedgerRepository& r) {
            LedgerStatement::run(r.database(), QStringLiteral("INSERT INTO nowhere VALUES (1)"));
        });
        QFuture<QList<Item>> typeError = worker.run([](LedgerRepository& r) {
            Item it;
            it.name = QStringLiteral("Pen");
            r.upsertItem(it);
            // A text value in a numeric column, so the following fetchItems throws RowTypeError.
            LedgerStatement::run(r.database(), QStringLiteral("UPDATE items SET stock_qty = 'lots'"));
            return r.fetchItems();
        });
        // The explicit int return type is needed because a lambda body that only throws would be
        // deduced as void.
        QFuture<int> logicError = worker.run([](LedgerRepository&) -> int { throw std::logic_error("not allowed"); });
        // Queued behind three failing jobs.
        QFuture<int> after = worker.run([](LedgerRepository& r) { return int(r.fetchParties().size()); });

        try {
            // waitForFinished rethrows the job's exception on the calling thread.
            dbError.waitForFinished();
            QFAIL("expected a LedgerError");
        } catch (const LedgerError& e) {
            QVERIFY(e.databaseText().contains(QStringLiteral("no such table")));
            QCOMPARE(e.nativeErrorCode(), QStringLiteral("1"));
        }
        try {
            typeError.waitForFinished();
            QFAIL("expected a RowTypeError");
        } catch (const RowTypeError& e) {
            QCOMPARE(e.column(), QStringLiteral("stock_qty"));
        }
        try {
            logicError.waitForFinished();
            QFAIL("expected a logic_error");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("not allowed"));
        }
        // A failed job stops nothing that follows it.
        QCOMPARE(after.result(), 0);
    }

    void closingRunsEveryQueuedJobAndTheConnection() {
        QTemporaryDir dir;
        const QString path = ledgerDatabasePathIn(dir.path());
        QList<QFuture<qint64>> futures;
        {
            LedgerWorker worker(path);
            for (int i = 0; i < 50; ++i)
                futures << worker.run([i](LedgerRepository& r) {
                    Expense e;
                    e.title = QStringLiteral("E%1").arg(i);
                    e.expenseDate = at(2024, 1, 1);
                    return r.insertExpense(e);
                });
        }
        for (int i = 0; i < futures.size(); ++i) {
            // Destruction ran every queued job before returning.
            QVERIFY(futures[i].isFinished());
            // Expense ids 1 to 50 follow the order in which the jobs were sent.
            QCOMPARE(futures[i].result(), i + 1);
        }
        // No database connection whose name starts with the worker's prefix is left open.
        for (const QString& name : QSqlDatabase::connectionNames())
            QVERIFY2(!name.startsWith(QStringLiteral("quillet-ledger")), qPrintable(name));
        // A new repository on the same file sees all 50 rows, so they were committed.
        LedgerRepository again(path);
        QCOMPARE(again.fetchExpenses().size(), 50);
    }
};

QTEST_GUILESS_MAIN(TestLedgerWorker)
#include "test_ledger_worker.moc"
