import type { ReactNode } from 'react';

export interface FilterOption {
  value: string;
  label: string;
}

/** One control of a filter bar, bound to the filter named `key`; `label` is its accessible name. */
export type FilterField<K extends string = string> =
  /** `allLabel` heads the list as the empty value ("All Branches"). */
  | { key: K; kind: 'select'; label: string; options: readonly FilterOption[]; allLabel?: string }
  | { key: K; kind: 'search'; label: string; placeholder: string }
  /** `before` is a word shown ahead of the field ("to" between two dates). */
  | { key: K; kind: 'date'; label: string; before?: string };

export interface FilterBarProps<F extends { [K in keyof F]: string }> {
  fields: readonly FilterField<Extract<keyof F, string>>[];
  values: F;
  /** The filters with one of them changed. */
  onChange: (next: F) => void;
  /** Further controls after the filters, e.g. the page's add button. */
  children?: ReactNode;
  /** The row's class: `page-actions` in a page header. */
  className?: string;
}

/** The row of filter controls over a list: selects, a search box and dates, each bound to one filter. */
export function FilterBar<F extends { [K in keyof F]: string }>({ fields, values, onChange, children, className = 'page-actions' }: FilterBarProps<F>) {
  const set = (key: keyof F, value: string) => onChange({ ...values, [key]: value });
  return (
    <div className={className}>
      {fields.map((field) => {
        const value = values[field.key];
        switch (field.kind) {
          case 'select':
            return (
              <select key={field.key} aria-label={field.label} className="select" value={value} onChange={(e) => set(field.key, e.target.value)}>
                {field.allLabel !== undefined && <option value="">{field.allLabel}</option>}
                {field.options.map((option) => (
                  <option key={option.value} value={option.value}>
                    {option.label}
                  </option>
                ))}
              </select>
            );
          case 'search':
            return (
              <input
                key={field.key}
                aria-label={field.label}
                className="input"
                type="search"
                placeholder={field.placeholder}
                value={value}
                onChange={(e) => set(field.key, e.target.value)}
              />
            );
          case 'date':
            return (
              <span key={field.key} style={{ display: 'contents' }}>
                {field.before && <span className="muted">{field.before}</span>}
                <input aria-label={field.label} className="input" type="date" value={value} onChange={(e) => set(field.key, e.target.value)} />
              </span>
            );
        }
      })}
      {children}
    </div>
  );
}
