import { useSessionStore, initialSessionState } from '../core/session/SessionStore';
import { SecureStorage } from '../core/session/SecureStorage';
import { ToastCenter } from '../core/toast/ToastCenter';
import { useMutationQueue } from '../core/offline/MutationQueue';
import { useCollectionsStore } from '../core/sync/CollectionsStore';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { clearRecordDatabase } from '../core/store/recordDatabase';

/** Puts the page-lifetime stores back as a fresh start would find them (with local storage already cleared). */
export async function resetStores(): Promise<void> {
  ToastCenter.clearToasts();
  SecureStorage.forgetSessionMemory();
  useSessionStore.setState({ ...initialSessionState });
  useMutationQueue.rehydrate();
  await useCollectionsStore.whenSaved();
  await clearRecordDatabase();
  await useCollectionsStore.rehydrate();
  useWorkspaceStore.rehydrate();
  delete window.__KUDIRO_BRIDGE__;
  Object.defineProperty(window.navigator, 'onLine', { configurable: true, get: () => true });
}
