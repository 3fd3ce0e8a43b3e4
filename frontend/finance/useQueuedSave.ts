import { useState } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { failureText } from '../core/api/failureText';

export interface QueuedSave {
  /** The write through the queue; resolves pending when it waits for the network. */
  run(): Promise<{ pending: boolean }>;
  /** Shown unless the write was queued (the queue then says so itself). */
  success: string;
  /** Shown when the service refused and gave no message of its own. */
  failure: string;
}

/** The save of a finance form: its toasts, its saving flag, and `onSaved` unless refused (the form then stays open). */
export function useQueuedSave(onSaved: () => void) {
  const [saving, setSaving] = useState(false);
  const save = async (step: QueuedSave) => {
    setSaving(true);
    try {
      const result = await step.run();
      if (!result.pending) ToastCenter.success(step.success);
      onSaved();
    } catch (failure) {
      ToastCenter.error(failureText(failure, step.failure));
    } finally {
      setSaving(false);
    }
  };
  return { saving, save };
}
