/** A record answer: the body's `data` member when set, otherwise the body. */
export function payloadOf<T = unknown>(body: unknown): T {
  if (body !== null && typeof body === 'object' && !Array.isArray(body)) {
    const data = (body as { data?: unknown }).data;
    if (data !== undefined && data !== null) return data as T;
  }
  return body as T;
}

/** A list answer: the body's `data` member when set, otherwise the body, otherwise an empty list. */
export function listOf<T = unknown>(body: unknown): T[] {
  const payload = payloadOf<unknown>(body);
  return Array.isArray(payload) ? (payload as T[]) : [];
}

/** Pagination of a paged list answer. */
export interface PageMeta {
  total: number;
  page: number;
  lastPage: number;
  limit: number;
}

/** The `meta` sibling of a paged list answer, when there is one. */
export function metaOf(body: unknown): PageMeta | undefined {
  if (body === null || typeof body !== 'object' || Array.isArray(body)) return undefined;
  const meta = (body as { meta?: unknown }).meta;
  return meta !== null && typeof meta === 'object' ? (meta as PageMeta) : undefined;
}
