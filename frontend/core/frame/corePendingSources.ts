import { useMutationQueue } from '../offline/MutationQueue';
import { registerPendingSource } from './pendingSources';

registerPendingSource('mutation-queue', {
  count: () => useMutationQueue.getState().mutations.length,
  subscribe: (listener) => useMutationQueue.subscribe(listener),
});
