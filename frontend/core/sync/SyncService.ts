import { ApiClient } from '../api/ApiClient';
import { payloadOf } from '../api/envelope';
import { useSessionStore } from '../session/SessionStore';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { collectionPath, PulledCollections } from './collectionPaths';
import { useCollectionsStore, type CollectionDoc } from './CollectionsStore';

/** Pulls the four kept collections (an answer that is not a list leaves its collection as it was), then the business's registers. */
async function syncDown(): Promise<void> {
  if (!useSessionStore.getState().isAuthenticated) return;
  // Pulled lists replace what is kept: they wait for the kept copy to be read first.
  await useCollectionsStore.whenHydrated();
  console.log('[SyncService] Starting sync down...');
  for (const name of PulledCollections) {
    const path = collectionPath(name);
    try {
      // A background pull reports nothing to the person: a member of staff who may not read a
      // collection (the staff list is the owner's) would otherwise meet an error at every sign-in.
      const response = await ApiClient.get(`/${path}`, { suppressToast: true });
      const list = payloadOf<unknown>(response.data);
      if (Array.isArray(list)) useCollectionsStore.getState().setCollection(name, list as CollectionDoc[]);
    } catch (failure) {
      console.warn(`[SyncService] Failed to pull ${name} from /${path}:`, failure);
    }
  }
  await useCollectionsStore.getState().pullRegisters();
  useWorkspaceStore.getState().sync();
  console.log('[SyncService] Sync down complete.');
}

/** Sends the collections' pending writes whenever the network comes back; returns the unsubscribe. */
function watchConnectivity(): () => void {
  const onOnline = () => {
    console.log('[SyncService] Device went online. Processing queue...');
    void useCollectionsStore.getState().processQueue();
  };
  const onOffline = () => console.log('[SyncService] Device went offline.');
  window.addEventListener('online', onOnline);
  window.addEventListener('offline', onOffline);
  if (navigator.onLine) void useCollectionsStore.getState().processQueue();
  return () => {
    window.removeEventListener('online', onOnline);
    window.removeEventListener('offline', onOffline);
  };
}

export const SyncService = { syncDown, watchConnectivity };
export { syncDown, watchConnectivity };
