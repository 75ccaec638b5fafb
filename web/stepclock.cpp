/*
 * Turns callback times into counts of fixed-period steps: stepclock_due adds each gap to the time
 * owed and pays it out in whole periods, and stepclock_restart makes the next reading start
 * afresh.
 */
#include "stepclock.h"

StepClock stepclock_make(double period_ms, int32_t max_steps)
{
    // A period or limit of zero or less becomes 1, so the division by period_ms is never by zero.
    return StepClock{period_ms > 0 ? period_ms : 1, max_steps > 0 ? max_steps : 1, 0, 0, 0};
}

int32_t stepclock_due(StepClock *clock, double now_ms)
{
    if (!clock->started) {
        clock->started = 1;
        clock->last_ms = now_ms;
        clock->owed_ms = 0;
        return 1;
    }
    // A clock that goes back (or a callback given an older time) owes nothing.
    const double gap = now_ms > clock->last_ms ? now_ms - clock->last_ms : 0;
    clock->last_ms = now_ms;
    clock->owed_ms += gap;
    const double due = clock->owed_ms / clock->period_ms;
    if (due >= clock->max_steps) {
        clock->owed_ms = 0;
        return clock->max_steps;
    }
    // Truncates: 50 ms owed at 20 ms gives 2 steps and keeps 10 ms.
    const auto steps = static_cast<int32_t>(due);
    clock->owed_ms -= steps * clock->period_ms;
    return steps;
}

void stepclock_restart(StepClock *clock)
{
    clock->started = 0;
}
