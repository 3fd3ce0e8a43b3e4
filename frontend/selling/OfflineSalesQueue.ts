import { failureResponse, isBusyAnswer, isRetryableFailure } from '../core/api/apiErrorMessage';
import { registerPendingSource } from '../core/frame/pendingSources';
import { replayOnReconnectAndPeriodically } from '../core/offline/replayTriggers';
import { currentQueueStamp, currentQueueViewer, namingMaker, queueRoleOf, withDerivedBusiness } from '../core/offline/queueOwnership';
import { useSessionStore } from '../core/session/SessionStore';
import { createPersistedStore } from '../core/store/persistedStore';
import { ToastCenter } from '../core/toast/ToastCenter';
import { formatNaira } from '../core/widgets/formatNaira';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { subtotalOf } from './cartTotals';
import { SalesApi } from './SalesApi';
import type { PendingSale, Sale, SaleItem, SaleRequest } from './saleTypes';

export const SALE_QUEUED_MESSAGE = 'No connection — sale saved and will sync automatically.';
export const SALE_BUSY_QUEUED_MESSAGE = 'The service is busy — sale saved and will sync automatically.';
export const SALES_SYNCED_MESSAGE = 'Pending sales synced.';
export const droppedSaleMessage = (tempId: string) => `A queued sale (${tempId}) failed to sync and was dropped.`;

interface OfflineSalesState {
  pendingSales: PendingSale[];
  isSyncing: boolean;
}

export const useOfflineSalesQueue = createPersistedStore<OfflineSalesState>(
  { name: 'kudiro-offline-sales', persist: ['pendingSales'] },
  () => ({ pendingSales: [], isSyncing: false }),
);

// The status bar counts every sale waiting on this computer, whoever made it, and says whose.
registerPendingSource('offline-sales', {
  entries: () =>
    useOfflineSalesQueue.getState().pendingSales.map((entry) => ({
      key: entry.tempId,
      what: `Sale ${entry.tempId} · ${formatNaira(pendingSaleAmount(entry))}`,
      createdAt: entry.createdAt,
      userId: entry.userId,
      userName: entry.userName,
      businessScope: entry.businessScope,
    })),
  subscribe: (listener) => useOfflineSalesQueue.subscribe(listener),
});

export interface SubmitResult {
  pending: boolean;
  sale: Sale;
}

/** A sale as it stands before the service has seen it: what the receipt and history show meanwhile. */
function provisionalSale(entry: PendingSale, displayLines?: SaleItem[]): Sale {
  const items: SaleItem[] = displayLines ?? entry.payload.items;
  // The customer pays the lines less the order's discount, never below nothing; the
  // service books the same figure once the sale reaches it.
  const totalAmount = Math.max(0, subtotalOf(items) - (Number(entry.payload.globalDiscount) || 0));
  return {
    _id: entry.tempId,
    invoiceNo: entry.tempId,
    ...entry.payload,
    items,
    totalAmount,
    createdAt: entry.createdAt,
  };
}

/** The amount a queued sale will charge, as the history's pending rows show it. */
export function pendingSaleAmount(entry: PendingSale): number {
  return provisionalSale(entry).totalAmount ?? 0;
}

let lastTempMs = 0;

/** "PENDING-{ms}", kept unique even for two sales queued within one millisecond. */
function newTempId(): string {
  const ms = Math.max(Date.now(), lastTempMs + 1);
  lastTempMs = ms;
  return `PENDING-${ms}`;
}

/**
 * Posts a sale; when no answer comes back, or the service could not take it up,
 * it is kept locally and a provisional sale is returned so the till can still
 * print a receipt. A refusal from the service is passed on unchanged and nothing is kept.
 */
async function submitSale(rung: SaleRequest, displayLines?: SaleItem[]): Promise<SubmitResult> {
  const idempotencyKey = crypto.randomUUID();
  const stamp = currentQueueStamp();
  const request = namingMaker(rung, 'cashierId');
  try {
    const body = await SalesApi.createSale(request, idempotencyKey);
    const sale = (body && typeof body === 'object' && 'data' in body && body.data ? body.data : body) as Sale;
    return { pending: false, sale };
  } catch (failure) {
    if (!isRetryableFailure(failure)) throw failure;
    const tempId = newTempId();
    const entry: PendingSale = {
      tempId,
      payload: request,
      createdAt: new Date(Number(tempId.slice('PENDING-'.length))).toISOString(),
      idempotencyKey,
      ...stamp,
    };
    useOfflineSalesQueue.setState((state) => ({ pendingSales: [...state.pendingSales, entry] }));
    ToastCenter.info(isBusyAnswer(failure) ? SALE_BUSY_QUEUED_MESSAGE : SALE_QUEUED_MESSAGE);
    return { pending: true, sale: provisionalSale(entry, displayLines) };
  }
}

function isOnline(): boolean {
  return typeof navigator === 'undefined' || navigator.onLine !== false;
}

/**
 * Sends the queued sales the signed-in session may send, oldest first: its user's own, and for
 * the owner also those of the business's other staff, booked under the cashier who rang each
 * (`cashierId`), and those that name nobody, booked as the owner's. Stops at the first sale that gets no answer, an answer saying the service could
 * not take it up (busy, or unreachable behind a gateway), or a 401 the refresh could not cure;
 * drops a sale the service refuses, and leaves every other sale for its own user's session.
 */
async function processQueue(): Promise<void> {
  const { isSyncing, pendingSales } = useOfflineSalesQueue.getState();
  if (isSyncing || pendingSales.length === 0 || !isOnline() || !useSessionStore.getState().isAuthenticated) return;
  const viewer = currentQueueViewer();

  // An older sale of this user learns its business now, so the owner could send it later.
  useOfflineSalesQueue.setState((state) => ({ isSyncing: true, pendingSales: state.pendingSales.map((e) => withDerivedBusiness(e, viewer)) }));
  const done = new Set<string>();
  try {
    for (const entry of useOfflineSalesQueue.getState().pendingSales) {
      const role = queueRoleOf(entry, viewer);
      if (role === 'wait') continue;
      // The till named its cashier from the first try; an older entry gets the name now.
      const payload = role === 'forStaff' ? { ...entry.payload, cashierId: entry.userId ?? undefined } : entry.payload;
      try {
        await SalesApi.createSale(payload, entry.idempotencyKey);
        done.add(entry.tempId);
      } catch (failure) {
        const response = failureResponse(failure);
        if (!response || response.status === 401 || isRetryableFailure(failure)) break;
        console.warn('Dropping unsyncable queued sale', entry.tempId, response.data);
        ToastCenter.error(droppedSaleMessage(entry.tempId));
        done.add(entry.tempId);
      }
    }
  } finally {
    // Sales queued while this pass ran are not in `done` and stay.
    useOfflineSalesQueue.setState((state) => ({
      pendingSales: state.pendingSales.filter((entry) => !done.has(entry.tempId)),
      isSyncing: false,
    }));
  }
  useWorkspaceStore.getState().sync();
  if (done.size > 0) ToastCenter.success(SALES_SYNCED_MESSAGE);
}

let replayStarted = false;

/** Replays queued sales on every "online" event and now and then while online, for the life of the page. */
function startSalesReplay(): void {
  if (replayStarted || typeof window === 'undefined') return;
  replayStarted = true;
  replayOnReconnectAndPeriodically(processQueue);
}

export const OfflineSalesQueue = { submitSale, processQueue, startSalesReplay };
