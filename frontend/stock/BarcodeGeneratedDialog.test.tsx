import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { BarcodeGeneratedDialog } from './BarcodeGeneratedDialog';
import { downloadBarcodeLabel } from './downloadBarcodeLabel';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);

/** Captures what the web view would be asked to download. */
function captureDownloads() {
  const downloads: Array<{ name: string; blob: Blob }> = [];
  const blobs = new Map<string, Blob>();
  let n = 0;
  URL.createObjectURL = vi.fn((blob: Blob) => {
    const url = `blob:test/${++n}`;
    blobs.set(url, blob);
    return url;
  });
  URL.revokeObjectURL = vi.fn((url: string) => void blobs.delete(url));
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    downloads.push({ name: this.download, blob: blobs.get(this.href)! });
  });
  return { downloads, released: () => blobs.size === 0 };
}

function labelService(status = 200) {
  const queries: string[] = [];
  server.use(
    http.get(api('/inventory/:id/barcode/label.pdf'), ({ request, params }) => {
      queries.push(`${params.id as string}${new URL(request.url).search}`);
      return status === 200
        ? new HttpResponse(new TextEncoder().encode('%PDF-1.4 sheet'), { headers: { 'Content-Type': 'application/pdf' } })
        : HttpResponse.json({ message: 'No barcode' }, { status });
    }),
  );
  return queries;
}

beforeEach(() => signIn());
afterEach(() => vi.restoreAllMocks());

describe('downloadBarcodeLabel', () => {
  it.each([
    ['Milo 500g', 2, 'barcode-Milo 500g.pdf'],
    ['', 1, 'barcode-i-7.pdf'],
  ])('downloads the sheet of %s as a PDF and releases the handle', async (name, copies, fileName) => {
    const { downloads, released } = captureDownloads();
    const queries = labelService();
    await downloadBarcodeLabel('i-7', name, copies);
    expect(queries).toEqual([`i-7?copies=${copies}`]);
    expect(downloads).toHaveLength(1);
    expect(downloads[0].name).toBe(fileName);
    expect(downloads[0].blob.type).toBe('application/pdf');
    expect(await downloads[0].blob.text()).toBe('%PDF-1.4 sheet');
    expect(released()).toBe(true);
  });

  it('rejects and saves nothing when the sheet cannot be fetched', async () => {
    const { downloads } = captureDownloads();
    labelService(404);
    await expect(downloadBarcodeLabel('i-7', 'x')).rejects.toBeTruthy();
    expect(downloads).toEqual([]);
  });
});

describe('BarcodeGeneratedDialog', () => {
  const notice = { itemId: 'i-7', name: 'Garri 1kg', barcode: '2001234567893' };

  it('prints one label and stays open until "Done"', async () => {
    const { downloads } = captureDownloads();
    labelService();
    const onClose = vi.fn();
    const user = userEvent.setup();
    render(<BarcodeGeneratedDialog notice={notice} onClose={onClose} />);
    expect(screen.getByText('Garri 1kg').tagName).toBe('STRONG');
    await user.click(screen.getByRole('button', { name: 'Print Label' }));
    await waitFor(() => expect(downloads.map((d) => d.name)).toEqual(['barcode-Garri 1kg.pdf']));
    expect(screen.getByRole('button', { name: 'Print Label' })).toBeEnabled();
    expect(onClose).not.toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'Done' }));
    expect(onClose).toHaveBeenCalled();
  });

  it('says "Failed to generate barcode label." when the sheet cannot be fetched', async () => {
    captureDownloads();
    labelService(500);
    const user = userEvent.setup();
    render(<BarcodeGeneratedDialog notice={notice} onClose={() => {}} />);
    await user.click(screen.getByRole('button', { name: 'Print Label' }));
    await waitFor(() => expect(toasts()).toContain('Failed to generate barcode label.'));
    expect(screen.getByText('Barcode Generated')).toBeInTheDocument();
  });
});
