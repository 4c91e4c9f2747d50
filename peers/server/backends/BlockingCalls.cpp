#include "peers/server/backends/BlockingCalls.h"

BlockingCalls::BlockingCalls(int threads, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_timeoutMs(timeoutMs)
{
    m_pool.setMaxThreadCount(threads);
    // A thread that waited once is likely to wait again soon (the next login); keep it a while.
    m_pool.setExpiryTimeout(60000);
}

BlockingCalls::~BlockingCalls()
{
    m_pool.waitForDone();
}
