import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

const DPI = 300;

/** What zbarimg reads in the PNG files of a folder, one "EAN-13:…" line per distinct symbol. */
async function readPngs(folder: string): Promise<string[]> {
  // zbarimg exits with 4 when it finds nothing; that is an empty answer, not an error.
  const { stdout } = await run('sh', ['-c', `zbarimg --quiet "${folder}"/*.png`]).catch((e: { stdout?: string }) => ({ stdout: e.stdout ?? '' }));
  return stdout
    .split('\n')
    .map((line) => line.trim())
    .filter(Boolean);
}

async function inScratch<T>(work: (folder: string) => Promise<T>): Promise<T> {
  const folder = mkdtempSync(join(tmpdir(), 'kudiro-label-'));
  try {
    return await work(folder);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** Every barcode read in a PDF rendered at 300 dpi. zbarimg reports equal codes on one page once. */
export function decodePdf(pdf: string): Promise<string[]> {
  return inScratch(async (folder) => {
    await run('pdftoppm', ['-r', String(DPI), '-png', pdf, join(folder, 'page')]);
    return readPngs(folder);
  });
}

/**
 * The codes read in each of `columns` equal upright strips of a PDF's first page, one list per
 * strip: a sheet of equal labels side by side is read label by label, since zbarimg reports a code
 * once per image however often it appears there.
 */
export function decodePdfColumns(pdf: string, columns: number): Promise<string[][]> {
  return inScratch(async (folder) => {
    const { stdout } = await run('pdfinfo', ['-f', '1', '-l', '1', pdf]);
    const [, width, height] = /Page\s+1 size:\s+([\d.]+) x ([\d.]+) pts/.exec(stdout) ?? /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(stdout)!;
    const [pageWidth, pageHeight] = [width, height].map((pts) => Math.floor((Number(pts) / 72) * DPI));
    const strip = Math.floor(pageWidth / columns);
    const found: string[][] = [];
    for (let column = 0; column < columns; column++) {
      const own = join(folder, `strip-${column}`);
      mkdirSync(own);
      const crop = ['-x', String(column * strip), '-y', '0', '-W', String(strip), '-H', String(pageHeight)];
      await run('pdftoppm', ['-r', String(DPI), '-f', '1', '-l', '1', ...crop, '-png', pdf, join(own, 'page')]);
      found.push(await readPngs(own));
    }
    return found;
  });
}

/** Whether the last digit of an EAN-13 is the check digit of the twelve before it. */
export function ean13CheckDigitOk(code: string): boolean {
  const digits = [...code].map(Number);
  const sum = digits.slice(0, 12).reduce((acc, d, i) => acc + d * (i % 2 === 0 ? 1 : 3), 0);
  return (10 - (sum % 10)) % 10 === digits[12];
}

/** Twelve digits completed with their EAN-13 check digit. */
export function withCheckDigit(twelve: string): string {
  const sum = [...twelve].reduce((acc, d, i) => acc + Number(d) * (i % 2 === 0 ? 1 : 3), 0);
  return twelve + String((10 - (sum % 10)) % 10);
}
