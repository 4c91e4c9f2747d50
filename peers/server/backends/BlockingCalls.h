#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Runs library calls that may block for as long as another server pleases (PAM asking a
// directory, libcups waiting for cupsd) on threads of their own, and hands each result back on
// the owner's thread, where the daemon serves every console. A call that has not returned within
// the time-out is answered with nothing at that moment; its late result is dropped. A call that
// never returns keeps its thread, so the pool's size bounds what hung calls can hold.
class BlockingCalls : public QObject
{
public:
    BlockingCalls(int threads, int timeoutMs, QObject *parent = nullptr);
    // Waits for the calls still running: their results then go nowhere.
    ~BlockingCalls() override;

    int timeoutMs() const { return m_timeoutMs; }

    template <typename T>
    void run(std::function<T()> call, std::function<void(std::optional<T>)> done)
    {
        auto settled = std::make_shared<bool>(false);
        auto finish = [settled, done = std::move(done)](std::optional<T> result) {
            if (!std::exchange(*settled, true))
                done(std::move(result));
        };
        QTimer::singleShot(m_timeoutMs, this, [finish] { finish(std::nullopt); });
        m_pool.start([this, call = std::move(call), finish] {
            std::optional<T> result(call());
            QMetaObject::invokeMethod(this, [finish, result = std::move(result)] { finish(result); }, Qt::QueuedConnection);
        });
    }

private:
    QThreadPool m_pool;
    int m_timeoutMs;
};
