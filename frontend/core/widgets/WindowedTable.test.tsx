import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WindowedTable } from './WindowedTable';

// jsdom lays nothing out: the box is given a height of 200 px (5 rows of 40) and is scrolled by hand.
beforeEach(() => {
  vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(200);
});
afterEach(() => vi.restoreAllMocks());

const names = (count: number) => Array.from({ length: count }, (_, i) => `row ${i}`);

function Table({ rows, resetKey, revealKey }: { rows: string[]; resetKey?: unknown; revealKey?: string }) {
  return (
    <WindowedTable
      className="box"
      rows={rows}
      rowKey={(row) => row}
      rowHeight={40}
      overscan={2}
      resetKey={resetKey}
      revealKey={revealKey}
      head={<tr><th>Name</th><th>Actions</th></tr>}
      renderRow={(row) => (
        <tr>
          <td>{row}</td>
          <td><button type="button">Open {row}</button></td>
        </tr>
      )}
    />
  );
}

const box = (container: HTMLElement) => container.querySelector('.box') as HTMLDivElement;
const drawn = () => screen.getAllByRole('row').slice(1).map((row) => row.firstElementChild!.textContent);
const spacers = (container: HTMLElement) => [...box(container).children].filter((child) => child.tagName === 'DIV').map((div) => (div as HTMLElement).style.height);

function scrollTo(container: HTMLElement, top: number) {
  Object.defineProperty(box(container), 'scrollTop', { value: top, writable: true, configurable: true });
  fireEvent.scroll(box(container));
}

describe('WindowedTable', () => {
  it.each([
    ['at the top', 0, 0, 7, ['0px', `${93 * 40}px`]],
    ['scrolled to row 20', 800, 18, 27, [`${18 * 40}px`, `${73 * 40}px`]],
    ['part way into row 20: the row cut by the lower edge too', 810, 18, 28, [`${18 * 40}px`, `${72 * 40}px`]],
    ['at the bottom', 3800, 93, 100, [`${93 * 40}px`, '0px']],
  ])('draws the rows in view and two beyond each edge, keeping the room of the others: %s', (_label, top, first, end, room) => {
    const { container } = render(<Table rows={names(100)} />);
    scrollTo(container, top);
    expect(drawn()).toEqual(names(100).slice(first, end));
    expect(spacers(container)).toEqual(room);
  });

  it('keeps the elements of a row that stays drawn as the list scrolls', () => {
    const { container } = render(<Table rows={names(100)} />);
    const button = screen.getByRole('button', { name: 'Open row 4' });
    scrollTo(container, 120);
    expect(drawn()[0]).toBe('row 1');
    expect(screen.getByRole('button', { name: 'Open row 4' })).toBe(button);
  });

  it('keeps the focused row drawn, and focused, however far the list scrolls, until focus leaves the list', () => {
    const { container } = render(
      <>
        <Table rows={names(100)} />
        <button type="button">Elsewhere</button>
      </>,
    );
    const button = screen.getByRole('button', { name: 'Open row 1' });
    act(() => button.focus());
    scrollTo(container, 2000);
    expect(drawn()).toContain('row 1');
    expect(drawn()).toContain('row 50');
    expect(document.activeElement).toBe(button);

    act(() => screen.getByRole('button', { name: 'Elsewhere' }).focus());
    scrollTo(container, 2040);
    expect(drawn()).not.toContain('row 1');
    expect(drawn()[0]).toBe('row 49');
  });

  it('follows the focused row by its key when the list changes around it', () => {
    const { container, rerender } = render(<Table rows={names(100)} />);
    act(() => screen.getByRole('button', { name: 'Open row 3' }).focus());
    // Rows before it leave the list: it now sits at 0 and the window is scrolled down.
    rerender(<Table rows={names(100).slice(3)} />);
    scrollTo(container, 2000);
    expect(drawn()[0]).toBe('row 3');
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Open row 3' }));
  });

  it('draws the rows the browser will scroll back to when the list shrinks under a deep scroll', () => {
    const { container, rerender } = render(<Table rows={names(100)} />);
    scrollTo(container, 3000);
    rerender(<Table rows={names(10)} />);
    expect(drawn()).toEqual(names(10).slice(3));
  });

  it('goes back to the top when its reset key changes, not on a redraw with the same key', () => {
    const { container, rerender } = render(<Table rows={names(100)} resetKey="a" />);
    scrollTo(container, 2000);
    rerender(<Table rows={names(100)} resetKey="a" />);
    expect(drawn()[0]).toBe('row 48');
    rerender(<Table rows={names(100)} resetKey="b" />);
    expect(box(container).scrollTop).toBe(0);
    expect(drawn()[0]).toBe('row 0');
  });

  it('scrolls just enough to show a row when asked to reveal it, once per new key', () => {
    const { container, rerender } = render(<Table rows={names(100)} revealKey="row 50" />);
    // Its lower edge, with a row's room for the header, meets the box's: 52 rows of 40 less the 200 of the box.
    expect(box(container).scrollTop).toBe(1880);
    expect(drawn()).toEqual(names(100).slice(45, 54));
    rerender(<Table rows={names(100)} revealKey="row 10" />);
    expect(box(container).scrollTop).toBe(400);
    rerender(<Table rows={names(100)} revealKey="row 12" />);
    expect(box(container).scrollTop).toBe(400);
    rerender(<Table rows={names(100)} revealKey="gone" />);
    expect(box(container).scrollTop).toBe(400);
    // The user scrolls away; a redraw with the same key leaves the scroll alone.
    scrollTo(container, 3000);
    rerender(<Table rows={names(101)} revealKey="gone" />);
    expect(drawn()[0]).toBe('row 73');
  });
});
