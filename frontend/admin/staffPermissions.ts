import { payloadOf } from '../core/api/envelope';

export type PermissionMap = Record<string, boolean>;

function asPermissionMap(value: unknown): PermissionMap | undefined {
  return value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as PermissionMap) : undefined;
}

/** The member's permissions in an answer of GET /users/{id}/permissions: `data.permissions`, else the body's own. */
export function permissionsOfAnswer(body: unknown): PermissionMap | undefined {
  const data = payloadOf<unknown>(body);
  const fromData = data !== null && typeof data === 'object' ? asPermissionMap((data as { permissions?: unknown }).permissions) : undefined;
  if (fromData) return fromData;
  return body !== null && typeof body === 'object' ? asPermissionMap((body as { permissions?: unknown }).permissions) : undefined;
}

/** One click on a switch: a key never set or false becomes true, a true one false (and is sent as false). */
export function flipPermission(working: PermissionMap, key: string): PermissionMap {
  return { ...working, [key]: working[key] !== true };
}
