import { useMutationQueue } from '../offline/MutationQueue';
import { registerPendingSource } from './pendingSources';

registerPendingSource('mutation-queue', {
  entries: () =>
    useMutationQueue.getState().mutations.map((m) => ({
      key: m.localId,
      what: `${m.operation} ${m.feature}`,
      createdAt: m.createdAt,
      userId: m.userId,
      userName: m.userName,
      businessScope: m.businessScope,
    })),
  subscribe: (listener) => useMutationQueue.subscribe(listener),
});
