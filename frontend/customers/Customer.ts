export type CustomerStatus = 'ACTIVE' | 'INACTIVE' | 'ARCHIVED';

export interface Customer {
  _id: string;
  name: string;
  phone?: string;
  email?: string;
  address?: string;
  city?: string;
  state?: string;
  notes?: string;
  status?: CustomerStatus | string;
}

/** The seven texts a customer form edits; sent unchanged as the body of create and update. */
export interface CustomerFormData {
  name: string;
  phone: string;
  email: string;
  address: string;
  city: string;
  state: string;
  notes: string;
}

export function emptyCustomerForm(): CustomerFormData {
  return { name: '', phone: '', email: '', address: '', city: '', state: '', notes: '' };
}

export function customerToForm(c: Partial<Customer>): CustomerFormData {
  return {
    name: c.name ?? '',
    phone: c.phone ?? '',
    email: c.email ?? '',
    address: c.address ?? '',
    city: c.city ?? '',
    state: c.state ?? '',
    notes: c.notes ?? '',
  };
}

/** "City, State" with the empty ones left out, or "—". */
export function customerLocation(c: Partial<Customer>): string {
  const parts = [c.city, c.state].filter((p): p is string => !!p && p.trim() !== '');
  return parts.length ? parts.join(', ') : '—';
}
