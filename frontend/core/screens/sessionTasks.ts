/**
 * Work that the root screen starts. Features append their own tasks when their
 * modules load (for example the offline sales queue's replay listener and its
 * replay at session open); core's own tasks are added in coreSessionTasks.ts.
 */
export type SessionTask = () => unknown;

/** Run once when the front end starts (listeners that live as long as the page). */
export const startupTasks: Array<{ name: string; run: SessionTask }> = [];

/** Run, without waiting for one another, each time a session opens (sign-in or restored). */
export const sessionOpenTasks: Array<{ name: string; run: SessionTask }> = [];

export function addStartupTask(name: string, run: SessionTask): void {
  if (!startupTasks.some((t) => t.name === name)) startupTasks.push({ name, run });
}

export function addSessionOpenTask(name: string, run: SessionTask): void {
  if (!sessionOpenTasks.some((t) => t.name === name)) sessionOpenTasks.push({ name, run });
}

/** Starts every task of a list; a failing task is logged and never stops the others. */
export function startAll(tasks: ReadonlyArray<{ name: string; run: SessionTask }>): void {
  for (const task of tasks) {
    Promise.resolve()
      .then(task.run)
      .catch((error) => console.warn(`[RootScreen] ${task.name} failed:`, error));
  }
}
