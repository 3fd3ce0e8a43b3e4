import { useMemo } from 'react';
import { currentBusinessScope, useSessionStore } from '../core/session/SessionStore';
import { isCreationQueued, scopedCollection, useCollectionsStore, type CollectionDoc } from '../core/sync/CollectionsStore';
import type { DocumentKind } from './documentKinds';
import { numberIndex, type NumberIndex } from './documentNumbers';

/** The documents of one register, with what a search compares them by. */
export interface Register {
  docs: readonly CollectionDoc[];
  /** Number and client in lower case, one per document, in the same order. */
  searchKeys: readonly string[];
  /** The numbers in use, read once per change of the register rather than on every save. */
  numbers: NumberIndex;
}

// Documents are never changed in place (a change makes a new object), so a key made once per
// object stays right: a change of the register lowers only the documents it added or changed.
const searchKeys = new WeakMap<CollectionDoc, string>();

function searchKeyOf(doc: CollectionDoc): string {
  let key = searchKeys.get(doc);
  if (key === undefined) {
    key = `${doc.id}\n${String(doc.client ?? '')}`.toLowerCase();
    searchKeys.set(doc, key);
  }
  return key;
}

/** The signed-in business's documents of one register. */
export function useRegister(kind: DocumentKind): Register {
  const collections = useCollectionsStore((s) => s.collections);
  const actionQueue = useCollectionsStore((s) => s.actionQueue);
  const scopes = useCollectionsStore((s) => s.scopes);
  const user = useSessionStore((s) => s.user);
  const signedIn = useSessionStore((s) => s.isAuthenticated);
  // The scoped list is the store's own array while the business's copy is loaded: a queue
  // change that leaves it alone keeps the memo below.
  const docs = useMemo(
    () => scopedCollection({ collections, actionQueue, scopes }, kind.collection, signedIn && user ? currentBusinessScope() : null),
    [collections, actionQueue, scopes, user, signedIn, kind.collection],
  );
  return useMemo(
    () => ({ docs, searchKeys: docs.map(searchKeyOf), numbers: numberIndex(docs.map((doc) => doc.id), kind.prefix) }),
    [docs, kind.prefix],
  );
}

/** True while the creation of that document waits to be sent: the service has no PDF of it yet. */
export function useCreationQueued(kind: DocumentKind, id: string | undefined): boolean {
  return useCollectionsStore((s) => id !== undefined && isCreationQueued(s.actionQueue, kind.collection, id));
}

/** By number or client, ignoring case (a search never spans the two: it holds no line break). */
export function searchRegister({ docs, searchKeys: keys }: Register, search: string): readonly CollectionDoc[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return docs;
  const found: CollectionDoc[] = [];
  for (let i = 0; i < keys.length; i += 1) if (keys[i].includes(needle)) found.push(docs[i]);
  return found;
}
