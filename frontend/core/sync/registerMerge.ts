import type { CollectionAction, CollectionDoc } from './collectionTypes';

/** Writes of one collection and one business still waiting in the queue. */
export function queuedFor(queue: readonly CollectionAction[], name: string, scope: string | null): CollectionAction[] {
  return queue.filter((action) => action.collection === name && (action.scope ?? null) === scope);
}

function docId(payload: Record<string, unknown>): string {
  return typeof payload.id === 'string' ? payload.id : '';
}

/**
 * What this business's collection holds while its own copy is not loaded: the creations it
 * queued, with its queued changes laid over them and its queued deletions hidden.
 */
export function queuedDocuments(queue: readonly CollectionAction[], name: string, scope: string | null): CollectionDoc[] {
  return mergePulled([], [], queue, name, scope);
}

/**
 * A pulled register merged with what this computer has not sent yet: the service's documents
 * in its order, then queued creations it does not hold yet; queued changes laid over, queued
 * deletions hidden. Creations the service refused stay (marked) so the person sees them, and so
 * do local documents named in `sentDuringPull`: creations that left the queue while the pull
 * was out, which the pulled pages may have been read too early to hold.
 */
export function mergePulled(
  pulled: readonly CollectionDoc[],
  local: readonly CollectionDoc[],
  queue: readonly CollectionAction[],
  name: string,
  scope: string | null,
  sentDuringPull: ReadonlySet<string> = new Set(),
): CollectionDoc[] {
  const actions = queuedFor(queue, name, scope);
  const deleted = new Set(actions.filter((a) => a.type === 'DELETE').map((a) => docId(a.payload)));
  const byId = new Map<string, CollectionDoc>();
  for (const doc of pulled) byId.set(doc.id, doc);
  for (const doc of local) if ((doc.syncError !== undefined || sentDuringPull.has(doc.id)) && !byId.has(doc.id)) byId.set(doc.id, doc);
  for (const action of actions) {
    const id = docId(action.payload);
    if (action.type === 'ADD' && !byId.has(id)) byId.set(id, action.payload as CollectionDoc);
    if (action.type === 'UPDATE' && byId.has(id)) byId.set(id, { ...byId.get(id)!, ...action.payload, id });
  }
  return [...byId.values()].filter((doc) => !deleted.has(doc.id));
}
