import { readdir, readFile, stat } from 'node:fs/promises';
import { join } from 'node:path';

export interface SinkMessage {
  file: string;
  to?: string;
  subject?: string;
  /** The whole message text (for a JSON message, its body field or the JSON text). */
  body: string;
}

/** The newest message of <data>/outbox/, or null when there is none. */
export async function newestMail(dataDir: string): Promise<SinkMessage | null> {
  const outbox = join(dataDir, 'outbox');
  let names: string[];
  try {
    names = await readdir(outbox);
  } catch {
    return null;
  }
  // Messages being written are dot-files until they are complete.
  names = names.filter((name) => !name.startsWith('.'));
  if (names.length === 0) return null;
  const dated = await Promise.all(names.map(async (name) => ({ name, mtime: (await stat(join(outbox, name))).mtimeMs })));
  // Newest first by modification time, then by name (names usually carry a timestamp or counter).
  dated.sort((a, b) => b.mtime - a.mtime || b.name.localeCompare(a.name));
  const file = join(outbox, dated[0].name);
  const text = await readFile(file, 'utf8');
  try {
    const json = JSON.parse(text) as Record<string, unknown>;
    const body = [json.body, json.text, json.html].find((v) => typeof v === 'string') as string | undefined;
    return { file, to: json.to as string | undefined, subject: json.subject as string | undefined, body: body ?? text };
  } catch {
    const to = /^to:\s*(.+)$/im.exec(text)?.[1]?.trim();
    const subject = /^subject:\s*(.+)$/im.exec(text)?.[1]?.trim();
    return { file, to, subject, body: text };
  }
}

/** Waits until a message to `to` newer than `since` (ms) appears, and returns it. */
export async function waitForMail(dataDir: string, to: string, since = 0, timeoutMs = 15_000): Promise<SinkMessage> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const mail = await newestMail(dataDir);
    if (mail && (mail.to ?? '').toLowerCase().includes(to.toLowerCase()) && (await stat(mail.file)).mtimeMs >= since) return mail;
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`no mail to ${to} in ${dataDir}/outbox within ${timeoutMs} ms`);
}

/** The first run of 4–8 digits in a message body: the one-time code. */
export function codeIn(body: string): string | null {
  return /\b(\d{4,8})\b/.exec(body)?.[1] ?? null;
}

/** The temporary password of a welcome or staff message ("… temporary password: X"). */
export function temporaryPasswordIn(body: string): string | null {
  return /temporary password:\s*(\S+)/i.exec(body)?.[1] ?? null;
}
