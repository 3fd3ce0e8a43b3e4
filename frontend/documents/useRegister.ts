import { useMemo } from 'react';
import { currentBusinessScope, useSessionStore } from '../core/session/SessionStore';
import { isCreationQueued, scopedCollection, useCollectionsStore, type CollectionDoc } from '../core/sync/CollectionsStore';
import type { DocumentKind } from './documentKinds';

export interface RegisterRow {
  doc: CollectionDoc;
  /** Its creation still waits to be sent: the service has no PDF of it yet. */
  queued: boolean;
}

/** The signed-in business's documents of one register, each with its sync state. */
export function useRegister(kind: DocumentKind): RegisterRow[] {
  const collections = useCollectionsStore((s) => s.collections);
  const actionQueue = useCollectionsStore((s) => s.actionQueue);
  const scopes = useCollectionsStore((s) => s.scopes);
  const user = useSessionStore((s) => s.user);
  const signedIn = useSessionStore((s) => s.isAuthenticated);
  return useMemo(() => {
    const docs = scopedCollection({ collections, actionQueue, scopes }, kind.collection, signedIn && user ? currentBusinessScope() : null);
    return docs.map((doc) => ({ doc, queued: isCreationQueued(actionQueue, kind.collection, doc.id) }));
  }, [collections, actionQueue, scopes, user, signedIn, kind.collection]);
}

/** By number or client, ignoring case. */
export function searchRegister(rows: readonly RegisterRow[], search: string): RegisterRow[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return rows as RegisterRow[];
  return rows.filter(({ doc }) => doc.id.toLowerCase().includes(needle) || String(doc.client ?? '').toLowerCase().includes(needle));
}
