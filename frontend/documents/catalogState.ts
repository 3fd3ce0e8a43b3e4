import { catalogFormOf, emptyCatalogForm, type CatalogForm, type CatalogItem } from './catalogItems';

export interface CatalogState {
  items: CatalogItem[];
  loading: boolean;
  search: string;
  type: string;
  page: number;
  size: number;
  form: { editing: CatalogItem | null; fields: CatalogForm; saving: boolean } | null;
  toDelete: CatalogItem | null;
}

export type CatalogEvent =
  | { type: 'loading' }
  | { type: 'loaded'; items?: CatalogItem[] }
  | { type: 'search'; search: string }
  | { type: 'filterType'; value: string }
  | { type: 'page'; page: number }
  | { type: 'size'; size: number }
  | { type: 'openForm'; item: CatalogItem | null }
  | { type: 'editForm'; changes: Partial<CatalogForm> }
  | { type: 'saving'; saving: boolean }
  | { type: 'closeForm' }
  | { type: 'askDelete'; item: CatalogItem | null };

export const initialCatalogState: CatalogState = {
  items: [],
  loading: true,
  search: '',
  type: '',
  page: 1,
  size: 20,
  form: null,
  toDelete: null,
};

export function catalogReducer(state: CatalogState, event: CatalogEvent): CatalogState {
  switch (event.type) {
    case 'loading':
      return { ...state, loading: true };
    case 'loaded':
      // A failed load keeps the list it had.
      return { ...state, loading: false, items: event.items ?? state.items };
    case 'search':
      return { ...state, search: event.search, page: 1 };
    case 'filterType':
      return { ...state, type: event.value, page: 1 };
    case 'page':
      return { ...state, page: event.page };
    case 'size':
      return { ...state, size: event.size, page: 1 };
    case 'openForm':
      return { ...state, form: { editing: event.item, fields: event.item ? catalogFormOf(event.item) : emptyCatalogForm(), saving: false } };
    case 'editForm':
      return state.form ? { ...state, form: { ...state.form, fields: { ...state.form.fields, ...event.changes } } } : state;
    case 'saving':
      return state.form ? { ...state, form: { ...state.form, saving: event.saving } } : state;
    case 'closeForm':
      return { ...state, form: null };
    case 'askDelete':
      return { ...state, toDelete: event.item };
  }
}
