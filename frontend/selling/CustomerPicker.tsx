import { useEffect, useRef, useState } from 'react';
import { Search, UserPlus, X } from 'lucide-react';
import { listOf } from '../core/api/envelope';
import type { Customer } from '../customers/Customer';
import { CustomersApi } from '../customers/CustomersApi';

export const PICKER_SEARCH_DELAY_MS = 300;

export interface CustomerPickerProps {
  selected: Customer | null;
  onSelect: (customer: Customer | null) => void;
  onAddNew: () => void;
}

/** Finds active customers as the cashier types; one request per pause in typing. */
export function CustomerPicker({ selected, onSelect, onAddNew }: CustomerPickerProps) {
  const [query, setQuery] = useState('');
  const [results, setResults] = useState<Customer[]>([]);
  const [open, setOpen] = useState(false);
  const [searching, setSearching] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (query.trim() === '') {
      setResults([]);
      setSearching(false);
      return undefined;
    }
    setSearching(true);
    let live = true;
    const timer = setTimeout(async () => {
      try {
        const body = await CustomersApi.getCustomers({ search: query, status: 'ACTIVE', limit: 10 });
        if (live) setResults(listOf<Customer>(body));
      } catch {
        if (live) setResults([]);
      } finally {
        if (live) setSearching(false);
      }
    }, PICKER_SEARCH_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [query]);

  useEffect(() => {
    const onPointerDown = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPointerDown);
    return () => document.removeEventListener('mousedown', onPointerDown);
  }, []);

  if (selected) {
    return (
      <div className="pos-picked-customer">
        <div>
          <strong>{selected.name}</strong>
          {selected.phone && <div className="muted">{selected.phone}</div>}
        </div>
        <button type="button" className="btn btn-icon btn-sm" aria-label="Clear customer" onClick={() => onSelect(null)}>
          <X size={14} />
        </button>
      </div>
    );
  }

  const keepFocus = (e: React.MouseEvent) => e.preventDefault();
  return (
    <div className="pos-picker" ref={root}>
      <div className="pos-picker-field">
        <Search size={14} />
        <input
          className="input"
          placeholder="Search customer by name or phone…"
          value={query}
          onFocus={() => setOpen(true)}
          onChange={(e) => {
            setQuery(e.target.value);
            setOpen(true);
          }}
        />
      </div>
      {open && query.trim() !== '' && (
        <div className="pos-picker-drop" role="listbox">
          {searching ? (
            <div className="pos-picker-note">Searching…</div>
          ) : results.length === 0 ? (
            <div className="pos-picker-note">No customers found.</div>
          ) : (
            results.map((c) => (
              <button
                type="button"
                role="option"
                aria-selected={false}
                key={c._id}
                className="pos-picker-row"
                onMouseDown={keepFocus}
                onClick={() => {
                  onSelect(c);
                  setQuery('');
                  setOpen(false);
                }}
              >
                <strong>{c.name}</strong>
                <span className="muted">{c.phone || c.email || '—'}</span>
              </button>
            ))
          )}
          <button
            type="button"
            className="pos-picker-row pos-picker-add"
            onMouseDown={keepFocus}
            onClick={() => {
              onAddNew();
              setOpen(false);
            }}
          >
            <UserPlus size={14} /> Add New Customer
          </button>
        </div>
      )}
    </div>
  );
}
