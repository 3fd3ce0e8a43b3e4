import { ApiClient } from '../api/ApiClient';
import { MutationQueue, startMutationReplay } from '../offline/MutationQueue';
import { useSessionStore } from '../session/SessionStore';
import { syncDown } from '../sync/SyncService';
import { addSessionOpenTask, addStartupTask } from './sessionTasks';

addStartupTask('mutation replay listener', startMutationReplay);

addSessionOpenTask('sync down', () => syncDown());
addSessionOpenTask('mutation queue replay', () => MutationQueue.processQueue());
addSessionOpenTask('business profile', async () => {
  try {
    const response = await ApiClient.get('/business/profile');
    // Kept as it came; readers take `data` themselves when they need the record.
    useSessionStore.getState().setBusinessProfile(response.data as Record<string, unknown>);
  } catch {
    // The client has already shown its toast; the receipt falls back without a profile.
  }
});
