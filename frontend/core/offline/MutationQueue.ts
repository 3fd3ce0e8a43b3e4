import type { AxiosError, AxiosRequestConfig } from 'axios';
import { ApiClient } from '../api/ApiClient';
import { failureResponse, isBusyAnswer, isRetryableFailure } from '../api/apiErrorMessage';
import { payloadOf } from '../api/envelope';
import { useSessionStore } from '../session/SessionStore';
import { createPersistedStore } from '../store/persistedStore';
import { ToastCenter } from '../toast/ToastCenter';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { currentQueueStamp, currentQueueViewer, queueRoleOf, withDerivedBusiness, type QueueStamp } from './queueOwnership';
import { replayOnReconnectAndPeriodically } from './replayTriggers';
import { rewriteTemporaryId } from './rewriteTemporaryId';

export type MutationMethod = 'POST' | 'PATCH' | 'PUT' | 'DELETE';

/** What an owner describes when it makes a write that may have to wait for the network. */
export interface MutationDescriptor {
  /** Screen family: "inventory", "expenses", "debtors", "sales", "fashion". */
  feature: string;
  /** The owner's name for the write: "create", "update", "delete", "adjustStock", ... */
  operation: string;
  method: MutationMethod;
  path: string;
  payload?: unknown;
  /** The `_id` of the record concerned; absent for a create. */
  entityId?: string;
  /** The record as it should look once applied; a create carries a temporary `_id`. */
  displaySnapshot: Record<string, unknown>;
}

/**
 * A write waiting in the queue. Its maker's session replays it; the owner's session also
 * replays the entries of its own business's staff (see `queueRoleOf`).
 */
export interface QueuedMutation extends MutationDescriptor, QueueStamp {
  localId: string;
  createdAt: string;
  userId?: string;
  /** Sent with every try of the write so the service never books it twice. */
  idempotencyKey?: string;
}

/** Options the owner's online call must pass on to `ApiClient` (the idempotency header). */
export interface SendOptions {
  headers: Record<string, string>;
  /** A busy answer gets no error toast: the write is queued and the queue says so. */
  suppressToast: (failure: AxiosError) => boolean;
}

export type RunResult<T> =
  | { pending: false; data: T }
  | { pending: true; data: Record<string, unknown>; localId: string };

export const QUEUED_INFO_MESSAGE = 'No connection — change saved and will sync automatically.';
export const BUSY_QUEUED_INFO_MESSAGE = 'The service is busy — change saved and will sync automatically.';
export const SYNCED_MESSAGE = 'Pending changes synced.';
export const droppedMessage = (mutation: Pick<QueuedMutation, 'operation' | 'feature'>) =>
  `A queued change (${mutation.operation} ${mutation.feature}) failed to sync and was dropped.`;

interface MutationQueueState {
  mutations: QueuedMutation[];
  isSyncing: boolean;
}

export const useMutationQueue = createPersistedStore<MutationQueueState>(
  { name: 'kudiro-mutation-queue', persist: ['mutations'] },
  () => ({ mutations: [], isSyncing: false }),
);

const ID_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyz';

function randomCharacters(count: number): string {
  const bytes = new Uint8Array(count);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (byte) => ID_ALPHABET[byte % ID_ALPHABET.length]).join('');
}

export function newLocalId(now = Date.now()): string {
  return `offline-mutation-${now}-${randomCharacters(6)}`;
}

function isOnline(): boolean {
  return typeof navigator === 'undefined' || navigator.onLine !== false;
}

/**
 * Tries a write online; only when it fails without any answer, or with one saying
 * the service could not take it up, is it queued and reported as pending. A
 * refusal from the service is passed on unchanged.
 */
async function run<T>(descriptor: MutationDescriptor, send: (options: SendOptions) => Promise<T>): Promise<RunResult<T>> {
  // Every write may be replayed after an answer that was lost, not only creations: a
  // repayment sent twice would count twice. The service honours the key where a repeat adds.
  const idempotencyKey = crypto.randomUUID();
  const headers: Record<string, string> = { 'Idempotency-Key': idempotencyKey };
  const enqueue = (): RunResult<T> => {
    const { userId, ...stamp } = currentQueueStamp();
    const mutation: QueuedMutation = {
      ...descriptor,
      localId: newLocalId(),
      createdAt: new Date().toISOString(),
      ...stamp,
      userId: userId ?? undefined,
      idempotencyKey,
    };
    useMutationQueue.setState((state) => ({ mutations: [...state.mutations, mutation] }));
    return { pending: true, data: descriptor.displaySnapshot, localId: mutation.localId };
  };
  // A change to a record that still has an older change of this user queued goes behind it:
  // sent now it would land first, and the older one, replayed later, would undo it.
  if (hasOwnQueuedWrite(descriptor)) {
    const queued = enqueue();
    void processQueue();
    return queued;
  }
  try {
    return { pending: false, data: await send({ headers, suppressToast: isBusyAnswer }) };
  } catch (failure) {
    if (!isRetryableFailure(failure)) throw failure;
    const queued = enqueue();
    ToastCenter.info(isBusyAnswer(failure) ? BUSY_QUEUED_INFO_MESSAGE : QUEUED_INFO_MESSAGE);
    return queued;
  }
}

function hasOwnQueuedWrite(descriptor: MutationDescriptor): boolean {
  if (descriptor.entityId === undefined) return false;
  return getOwn(descriptor.feature).some((mutation) => mutation.entityId === descriptor.entityId);
}

/** The queued mutations of one feature (all when none is named), oldest first. */
function getAll(feature?: string): QueuedMutation[] {
  const { mutations } = useMutationQueue.getState();
  return feature === undefined ? mutations : mutations.filter((mutation) => mutation.feature === feature);
}

/**
 * The queued mutations the signed-in session will replay, of one feature or all: its user's own,
 * and for the owner also those of the business's other staff.
 */
function getOwn(feature?: string): QueuedMutation[] {
  const viewer = currentQueueViewer();
  return getAll(feature).filter((mutation) => queueRoleOf(mutation, viewer) !== 'wait');
}

function createdId(body: unknown): string | undefined {
  const record = payloadOf<Record<string, unknown> | null>(body);
  if (record === null || typeof record !== 'object') return undefined;
  const id = record._id ?? record.id;
  return typeof id === 'string' && id !== '' ? id : undefined;
}

function temporaryIdOf(mutation: QueuedMutation): string | undefined {
  if (mutation.method !== 'POST' || mutation.entityId !== undefined) return undefined;
  const id = mutation.displaySnapshot?._id;
  return typeof id === 'string' && id !== '' ? id : undefined;
}

/**
 * Replays the queued writes the signed-in session may send (`getOwn`) in order. Stops at the first
 * failure without an answer, with an answer saying the service could not take
 * the write up (busy, or unreachable behind a gateway), or with 401; drops (with a toast) a write the
 * service refuses; keeps every write queued while the run was under way.
 */
async function processQueue(): Promise<void> {
  const { isSyncing, mutations } = useMutationQueue.getState();
  if (isSyncing || mutations.length === 0 || !isOnline() || !useSessionStore.getState().isAuthenticated) return;
  const viewer = currentQueueViewer();

  // An older entry of this user learns its business now, so the owner could send it later.
  useMutationQueue.setState((state) => ({ isSyncing: true, mutations: state.mutations.map((m) => withDerivedBusiness(m, viewer)) }));
  // Decisions taken during the run, applied to the stored queue at its end.
  const finished = new Set<string>();
  const renamed = new Map<string, string>();
  let sent = 0;

  const snapshot = useMutationQueue.getState().mutations.slice();
  try {
    for (let index = 0; index < snapshot.length; index += 1) {
      const mutation = snapshot[index];
      // The owner sends a staff member's write as it was queued: the service books it to the
      // owner's session and audits it so.
      if (queueRoleOf(mutation, viewer) === 'wait') continue;
      try {
        const response = await ApiClient.request({
          method: mutation.method,
          url: mutation.path,
          data: mutation.payload,
          headers: mutation.idempotencyKey ? { 'Idempotency-Key': mutation.idempotencyKey } : undefined,
          // A busy service stops the run quietly; the write stays queued for the next one.
          suppressToast: isBusyAnswer,
        } satisfies AxiosRequestConfig);
        finished.add(mutation.localId);
        sent += 1;
        const temporaryId = temporaryIdOf(mutation);
        const serviceId = temporaryId ? createdId(response.data) : undefined;
        if (temporaryId && serviceId && serviceId !== temporaryId) {
          renamed.set(temporaryId, serviceId);
          for (let later = index + 1; later < snapshot.length; later += 1) {
            snapshot[later] = rewriteTemporaryId(snapshot[later], temporaryId, serviceId);
          }
        }
      } catch (failure) {
        const response = failureResponse(failure);
        if (!response || response.status === 401 || isRetryableFailure(failure)) break;
        console.error('[MutationQueue] dropping a queued change the service refused:', mutation, response.status, response.data);
        finished.add(mutation.localId);
        ToastCenter.error(droppedMessage(mutation));
      }
    }
  } finally {
    useMutationQueue.setState((state) => {
      let remaining = state.mutations.filter((mutation) => !finished.has(mutation.localId));
      for (const [temporaryId, serviceId] of renamed) {
        remaining = remaining.map((mutation) => rewriteTemporaryId(mutation, temporaryId, serviceId));
      }
      return { mutations: remaining, isSyncing: false };
    });
  }

  useWorkspaceStore.getState().sync();
  if (sent > 0) ToastCenter.success(SYNCED_MESSAGE);
}

let replayStarted = false;

/** Replays the queue on every "online" event and now and then while online; registering twice is a no-op. */
export function startMutationReplay(): void {
  if (replayStarted || typeof window === 'undefined') return;
  replayStarted = true;
  replayOnReconnectAndPeriodically(processQueue);
}

export const MutationQueue = { run, getAll, getOwn, processQueue };
