/** API paths of the collections whose name differs from their path. */
export const CollectionPaths: Readonly<Record<string, string>> = Object.freeze({
  sales: 'sales',
  expenses: 'expenses',
  notifications: 'alerts',
  staff: 'users',
});

/** The collections pulled from the service, in this order. */
export const PulledCollections = ['sales', 'expenses', 'notifications', 'staff'] as const;

/** The API path of a collection: its mapped path, or its own name. */
export function collectionPath(name: string): string {
  return Object.prototype.hasOwnProperty.call(CollectionPaths, name) ? CollectionPaths[name] : name;
}

/** The document registers pulled for the signed-in business, merged with its queued writes. */
export const PulledRegisters = ['invoices', 'estimates'] as const;
