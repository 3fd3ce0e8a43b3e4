import { createPersistedStore } from '../core/store/persistedStore';
import { draftLabel } from './draftValues';
import type { SaleState } from './saleTypes';

/** A parked cart: the till's whole sale state at the moment of parking. */
export interface SaleDraft extends SaleState {
  id: string;
  createdAt: string;
  updatedAt: string;
  label: string;
  branchId: string;
}

export type DraftFields = Omit<SaleDraft, 'id' | 'createdAt' | 'updatedAt'>;

interface DraftSalesState {
  /** Newest first. */
  drafts: SaleDraft[];
  saveDraft(fields: DraftFields): string;
  removeDraft(id: string): void;
  getDraft(id: string): SaleDraft | undefined;
  clearAllDrafts(): void;
}

function newDraftId(ms: number): string {
  return `draft-${ms}-${Math.random().toString(36).slice(2, 8)}`;
}

export const useDraftSalesStore = createPersistedStore<DraftSalesState>(
  { name: 'kudiro-pos-drafts', persist: ['drafts'] },
  (set, get) => ({
    drafts: [],
    saveDraft(fields) {
      const now = Date.now();
      const at = new Date(now).toISOString();
      const draft: SaleDraft = { ...fields, id: newDraftId(now), createdAt: at, updatedAt: at };
      set((state) => ({ drafts: [draft, ...state.drafts] }));
      return draft.id;
    },
    removeDraft(id) {
      set((state) => ({ drafts: state.drafts.filter((d) => d.id !== id) }));
    },
    getDraft(id) {
      return get().drafts.find((d) => d.id === id);
    },
    clearAllDrafts() {
      set({ drafts: [] });
    },
  }),
);

/** The fields of a draft for the till's current sale. */
export function draftFieldsFor(state: SaleState, branchId: string): DraftFields {
  return { ...state, label: draftLabel(state), branchId };
}
