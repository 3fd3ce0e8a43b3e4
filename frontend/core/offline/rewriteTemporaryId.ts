import type { QueuedMutation } from './MutationQueue';

function replaceInValue(value: unknown, temporaryId: string, serviceId: string): unknown {
  if (value === temporaryId) return serviceId;
  if (Array.isArray(value)) return value.map((item) => replaceInValue(item, temporaryId, serviceId));
  if (value !== null && typeof value === 'object') {
    return Object.fromEntries(
      Object.entries(value).map(([field, item]) => [field, replaceInValue(item, temporaryId, serviceId)]),
    );
  }
  return value;
}

/** Replaces whole path segments only, so "offline-item-1" never matches inside "offline-item-12". */
function replaceInPath(path: string, temporaryId: string, serviceId: string): string {
  return path.replace(/[^/?&=#]+/g, (segment) => (segment === temporaryId ? encodeURIComponent(serviceId) : segment));
}

/**
 * A queued write that named a record created offline, rewritten to name the
 * record the service made of it: in `entityId`, `path`, `payload` and its snapshot.
 */
export function rewriteTemporaryId(mutation: QueuedMutation, temporaryId: string, serviceId: string): QueuedMutation {
  const mentions = JSON.stringify(mutation).includes(temporaryId);
  if (!mentions) return mutation;
  return {
    ...mutation,
    entityId: mutation.entityId === temporaryId ? serviceId : mutation.entityId,
    path: replaceInPath(mutation.path, temporaryId, serviceId),
    payload: replaceInValue(mutation.payload, temporaryId, serviceId),
    displaySnapshot: replaceInValue(mutation.displaySnapshot, temporaryId, serviceId) as Record<string, unknown>,
  };
}
