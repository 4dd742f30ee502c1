// Runs a writing transaction, again when another station won a race for
// the same row (a unique or exclusion violation, a serialization failure):
// the next run sees what the winner committed.
#pragma once

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "ledger/SqlConnection.h"

template <typename F> auto InWriteTransaction(SqlConnection& connection, F body) -> decltype(body())
{
    constexpr int kAttempts = 100;
    thread_local std::minstd_rand jitter{std::random_device{}()};
    for (int attempt = 1;; ++attempt) {
        try {
            connection.BeginWrite();
            auto result = body();
            connection.Commit();
            return result;
        } catch (const SqlException& e) {
            connection.Rollback();
            if (e.failure != SqlFailure::Conflict || attempt == kAttempts)
                throw;
        } catch (...) {
            connection.Rollback();
            throw;
        }
        // A short random pause, so stations that collided do not collide
        // again in step.
        std::this_thread::sleep_for(
            std::chrono::microseconds(jitter() % (200 * std::min(attempt, 10))));
    }
}
